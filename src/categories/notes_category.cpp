// Notes: the older store notes.sqlite and the newer NoteStore.sqlite read
// into one list, with the files of the newer store's attachments, and the
// export rows: heading, date and time, and the text (a locked note says so
// instead of its encrypted text).
#include <utility>

#include "backup/like_pattern.h"
#include "backup/manifest_index.h"
#include "categories/category_export_rows.h"
#include "categories/category_registry.h"
#include "categories/category_result.h"
#include "categories/store_lookup.h"
#include "extract/system/note_db.h"
#include "model/analysis_notice.h"
#include "platform/text_codec.h"
#include "runtime/run_log_line.h"

namespace {

constexpr const char* kNotesDomain = "AppDomainGroup-group.com.apple.notes";

struct NoteStores : CategoryStores {
    NoteList list;
};

// The files under a media row's folder (Accounts/<account>/Media/<identifier>/),
// found through the manifest's folder index: one map lookup per attachment.
CIphoneNoteDB::MediaFiles MediaFilesOf(CFileListDB& manifest) {
    return [&manifest](const std::string& mediaIdentifier) {
        std::vector<std::string> paths;
        if (mediaIdentifier.empty() || manifest.kind() == kManifestFolder) return paths;
        RecordList records;
        manifest.Lookup(EscapeLike(kNotesDomain), "%/Media/" + EscapeLike(mediaIdentifier) + "/%", records);
        for (const std::unique_ptr<BaseItem>& item : records) {
            const auto& file = static_cast<const DBITEM_FileList&>(*item);
            std::string problem;
            std::string path = manifest.ReadablePath(file.fileId, problem);
            if (path.empty())
                AppendRunLogLine("note attachment left out: " + platform::WideToUtf8(file.relativePath) + ": " +
                                 problem);
            else
                paths.push_back(std::move(path));
        }
        return paths;
    };
}

// One store: a store the manifest does not list is passed over; one that
// does not open or lacks its tables is skipped with a run log line, and the
// other store is still read.
std::unique_ptr<CIphoneNoteDB> ReadNotes(CFileListDB& manifest, const char* domain, const char* devicePath,
                                         int mode, AnalysisEvents& events, NoteList& list, CategoryResult& result,
                                         bool& ran) {
    const StoreLookup store = FindStore(manifest, domain, devicePath);
    ran = ran && store.ran;
    NoteMissingStore(store, result);
    NoteUndecryptableStore(store, result);
    if (!store.readable()) return nullptr;
    auto notes = std::make_unique<CIphoneNoteDB>(list);
    notes->SetNotices(&events);
    notes->SetSideFiles(store.sides);
    if (mode == CIphoneNoteDB::kNoteStore) notes->SetMediaFiles(MediaFilesOf(manifest));
    if (result.databasePath.empty() || mode == CIphoneNoteDB::kNoteStore) result.databasePath = store.path;
    notes->Open(store.path.c_str(), mode);
    notes->Close();
    notes->SetMediaFiles(nullptr);  // the manifest is the analysis's
    if (notes->listed() == 0) NoteUnreadableStore(*notes, store, result);
    return notes;
}

bool Analyse(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result) {
    auto stores = std::make_unique<NoteStores>();
    NoteList& list = stores->list;
    events.Progress(10);
    bool ran = true;
    list.olderStore =
        ReadNotes(manifest, kHomeDomain, "/notes.sqlite", CIphoneNoteDB::kOlderStore, events, list, result, ran);
    events.Progress(50);
    list.noteStore =
        ReadNotes(manifest, kNotesDomain, "/NoteStore.sqlite", CIphoneNoteDB::kNoteStore, events, list, result, ran);
    events.Progress(90);
    if (!ran) return false;
    // A store that could not be read is in the run log; the other's notes are the result.
    if (!list.Items().empty()) result.empty = EmptyResult{};
    result.records = &list.Items();
    result.stores = std::move(stores);
    return true;
}

constexpr ExportColumn kNoteColumns[] = {
    {"title", ExportQuoting::kWhenNeeded},
    {"time", ExportQuoting::kWhenNeeded},
    {"text", ExportQuoting::kAlways},  // lines and commas of any kind
};
constexpr ExportTable kNoteTable = MakeExportTable(L"ExportHeadNote", kNoteColumns);

void NoteRow(const DBITEM_Note& note, ExportRowTexts& texts, ExportRow& row) {
    row.Start(note.deleted != 0);
    row.Add(texts.Text(0, note.Heading));
    row.Add(ExportField::DateTime(note.time));
    if (note.Locked && note.Body.empty())
        row.Add(ExportField::LanguageKey(L"NoteLocked"));
    else
        row.Add(ExportField::Text(note.Body));
}

void ExportRows(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    ExportSelectedRows<DBITEM_Note>(writer, kNoteTable, selected, NoteRow);
}

}  // namespace

const CategoryExtraction& NotesExtraction() {
    static const CategoryExtraction extraction{Analyse, ExportRows};
    return extraction;
}
