// Voice memos: the recordings of every store of the voice memo app the
// backup holds (CloudRecordings.db in the media domain or the app's group,
// the older Recordings.db), each with its audio file found in the manifest
// index beside its store; without a store, the recordings folder's audio
// files with the titles their compositions give. The export copies the
// selected recordings' audio under their titles and lists them in a table.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backup/like_pattern.h"
#include "backup/manifest_index.h"
#include "backup/plist_reader.h"
#include "categories/category_export_rows.h"
#include "categories/category_registry.h"
#include "categories/category_result.h"
#include "categories/store_lookup.h"
#include "config/language_text.h"
#include "export/export_context.h"
#include "export/safe_file_name.h"
#include "extract/system/voice_memo_db.h"
#include "model/time_text.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "runtime/run_log_line.h"

namespace {

constexpr const char* kMediaDomain = "MediaDomain";
constexpr const char* kVoiceMemoGroup = "AppDomainGroup-group.com.apple.VoiceMemos.shared";

// Where the recordings of one place lie: the folder of a store (or the
// recordings folder itself), in a domain of the manifest or on disk.
struct RecordingsFolder {
    std::string domain;  // empty in a plain folder of app data
    std::string folder;  // relative path in the domain; a disk path in a plain folder
};

struct VoiceMemoStores : CategoryStores {
    std::vector<std::unique_ptr<CNoteVoiceDB>> stores;
    std::vector<std::unique_ptr<DBITEM_NoteVoice>> folderFiles;
    // The keys of an encrypted backup: the audio is decrypted when it is
    // exported, not while the list is built.
    std::shared_ptr<DecryptedFiles> decrypted;
    ItemList records;
};

bool PlainFolder(CFileListDB& manifest) { return manifest.kind() == kManifestFolder; }

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The stored file of `relativePath` in `domain`, from the manifest index;
// false when the manifest lists none. The lookup matches a path's end and
// ignores case: only the exact path is taken.
bool FindListedFile(CFileListDB& manifest, const std::string& domain, const std::string& relativePath,
                    StoredFile& file) {
    RecordList records;
    manifest.FindFileRecords(false, EscapeLike(relativePath), EscapeLike(domain), true, records);
    for (const auto& item : records) {
        const auto& listed = static_cast<const DBITEM_FileList&>(*item);
        if (listed.domain != domain || platform::WideToUtf8(listed.relativePath) != relativePath) continue;
        std::string problem;
        if (manifest.NoteStoredFile(listed.fileId, file, problem) && platform::FileExists(file.storedPath))
            return true;
        AppendRunLogLine("voice memo file listed but not readable: " + domain + "/" + relativePath +
                         (problem.empty() ? std::string(": missing from the backup") : ": " + problem));
        return false;
    }
    return false;
}

// Notes the audio of `recording` (its file name in `place`) without reading it.
void FindAudio(CFileListDB& manifest, const RecordingsFolder& place, DBITEM_NoteVoice& recording) {
    if (recording.FileName.empty() || recording.FileName == "." || recording.FileName == "..") return;
    StoredFile file;
    if (place.domain.empty()) {
        const std::string path = platform::JoinPath(place.folder, recording.FileName);
        if (!platform::FileExists(path)) return;
        file.fileId = file.storedPath = path;
        file.size = platform::FileSize(path);
    } else if (!FindListedFile(manifest, place.domain, place.folder + "/" + recording.FileName, file)) {
        return;
    }
    recording.AudioPath = file.storedPath;
    recording.AudioSize = file.encrypted ? std::max<int64_t>(file.size, 0) : platform::FileSize(file.storedPath);
    recording.Audio = std::move(file);
}

// Reads the store at `devicePath` of `domain` (a plain folder: searched by
// name) with its audio. A store that is missing, cannot be decrypted or
// opened, or lacks its table is left with a run log line; the others are
// still read.
void ReadStore(CFileListDB& manifest, const std::string& domain, const char* devicePath,
               CNoteVoiceDB::StoreKind kind, AnalysisEvents& events, VoiceMemoStores& stores) {
    const StoreLookup store = FindStore(manifest, domain.empty() ? "" : EscapeLike(domain).c_str(), devicePath);
    if (!store.readable()) return;  // FindStore said why in the run log
    const std::string listed = store.listed.empty() ? store.path : store.listed;
    auto db = std::make_unique<CNoteVoiceDB>(kind);
    db->SetNotices(&events);
    db->SetSideFiles(store.sides);
    const int found = db->Open(store.path.c_str(), 0);
    const bool unreadable = !db->damage().empty() || !db->SchemaReadable();
    db->Close();
    if (found <= 0) {
        AppendRunLogLine("voice memo store skipped: " + listed + ": " +
                         (unreadable ? "cannot be read as a database" + (db->damage().empty() ? "" : " (" + db->damage() + ")")
                                     : std::string("no recordings table, or no recording in it")));
        return;
    }
    RecordingsFolder place;
    if (PlainFolder(manifest)) {
        place.folder = platform::FolderOf(store.path);
    } else {
        place.domain = domain;
        // The listed path is "<domain>/<folder>/<store name>".
        const std::string relativePath = store.listed.substr(std::min(store.listed.size(), domain.size() + 1));
        place.folder = platform::FolderOf(relativePath);
        while (!place.folder.empty() && place.folder.back() == '/') place.folder.pop_back();
    }
    for (BaseItem* item : db->Results()) FindAudio(manifest, place, *static_cast<DBITEM_NoteVoice*>(item));
    stores.stores.push_back(std::move(db));
}

// The domains whose files include a store named `name`, each once.
std::vector<std::string> DomainsHolding(CFileListDB& manifest, const std::string& name) {
    RecordList records;
    manifest.FindFileRecords(false, "/" + EscapeLike(name), "%", true, records);
    std::vector<std::string> domains;
    for (const auto& item : records) {
        const auto& listed = static_cast<const DBITEM_FileList&>(*item);
        if (platform::FileNameOf(platform::WideToUtf8(listed.relativePath)) != name) continue;
        bool seen = false;
        for (const std::string& domain : domains) seen = seen || domain == listed.domain;
        if (!seen) domains.push_back(listed.domain);
    }
    return domains;
}

// The title and creation time a recording's composition gives
// (<name>.composition/manifest.plist); false when there is none to read.
bool ReadComposition(CFileListDB& manifest, const std::string& domain, const std::string& plistPath,
                     std::wstring& title, double& created) {
    StoredFile file;
    if (!FindListedFile(manifest, domain, plistPath, file)) return false;
    std::string problem;
    const std::string path = ReadableCopy(file, manifest.decryptedFiles().get(), problem);
    std::string bytes;
    if (path.empty() || !platform::ReadWholeFile(path, bytes)) {
        AppendRunLogLine("voice memo composition not read: " + domain + "/" + plistPath + ": " + problem);
        return false;
    }
    try {
        const PlistValue plist = ReadPlist(bytes.data(), bytes.size());
        if (const PlistValue* saved = plist.find("RCSavedRecordingTitle"); saved && saved->is(PlistValue::Kind::String))
            title = platform::Utf8ToWide(saved->string());
        if (const PlistValue* time = plist.find("RCSavedRecordingCreationTime")) {
            if (time->is(PlistValue::Kind::Real)) created = time->real() + static_cast<double>(kAppleEpochOffset);
            if (time->is(PlistValue::Kind::Integer))
                created = static_cast<double>(time->integer()) + static_cast<double>(kAppleEpochOffset);
        }
        return true;
    } catch (const std::exception& error) {
        AppendRunLogLine("voice memo composition not read: " + domain + "/" + plistPath + ": " + error.what());
        return false;
    }
}

bool IsAudioName(const std::string& name) {
    const std::string lower = Lower(name);
    for (const char* extension : {".m4a", ".qta"})
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, extension) == 0) return true;
    return false;
}

// The audio files directly in the recordings folder of `domain`, for a
// backup whose stores list nothing.
void ListFolder(CFileListDB& manifest, const std::string& domain, const std::string& folder,
                VoiceMemoStores& stores) {
    // The lookup matches a path's end: the folder's audio is asked for by
    // its extensions, one lookup each, and kept when it lies in the folder.
    RecordList records;
    for (const char* extension : {".m4a", ".qta"})
        manifest.FindFileRecords(true, EscapeLike(extension), EscapeLike(domain), true, records);
    for (const auto& item : records) {
        const auto& listed = static_cast<const DBITEM_FileList&>(*item);
        const std::string relativePath = platform::WideToUtf8(listed.relativePath);
        if (listed.domain != domain || relativePath.size() <= folder.size() + 1 ||
            relativePath.compare(0, folder.size() + 1, folder + "/") != 0)
            continue;
        const std::string name = relativePath.substr(folder.size() + 1);
        if (name.find('/') != std::string::npos || !IsAudioName(name)) continue;
        auto recording = std::make_unique<DBITEM_NoteVoice>();
        recording->Path = relativePath;
        recording->FileName = name;
        recording->Source = domain + "/" + folder;
        recording->time = static_cast<double>(listed.lastModified);
        const std::string stem = name.substr(0, name.size() - 4);
        double created = 0;
        ReadComposition(manifest, domain, folder + "/" + stem + ".composition/manifest.plist", recording->Title,
                        created);
        if (created != 0) recording->time = created;
        const double sinceApple = recording->time - static_cast<double>(kAppleEpochOffset);
        recording->RecordDate = static_cast<int32_t>(sinceApple > 0 ? sinceApple : 0);
        if (recording->Title.empty()) recording->Title = platform::Utf8ToWide(stem);
        FindAudio(manifest, RecordingsFolder{domain, folder}, *recording);
        stores.folderFiles.push_back(std::move(recording));
    }
}

// One list over every store: deleted recordings first, a recording two
// stores both hold (a store the app migrated but has not removed yet) once.
void GatherRecords(VoiceMemoStores& stores) {
    std::unordered_set<std::string> seen;
    std::vector<BaseItem*> all;
    for (const auto& store : stores.stores)
        for (BaseItem* item : store->Results()) all.push_back(item);
    for (const auto& file : stores.folderFiles) all.push_back(file.get());
    // Live rows first, so that of two copies the live one is kept.
    for (int pass = 0; pass < 2; ++pass)
        for (BaseItem* item : all) {
            if ((item->deleted != 0) != (pass == 1)) continue;
            const auto& recording = static_cast<const DBITEM_NoteVoice&>(*item);
            if (!recording.UniqueId.empty() && !seen.insert(recording.UniqueId).second) continue;
            if (item->deleted)
                stores.records.push_front(item);
            else
                stores.records.push_back(item);
        }
}

bool Analyse(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result) {
    auto stores = std::make_unique<VoiceMemoStores>();
    stores->decrypted = manifest.decryptedFiles();
    events.Progress(10);
    if (PlainFolder(manifest)) {
        ReadStore(manifest, "", "/CloudRecordings.db", CNoteVoiceDB::StoreKind::kCloud, events, *stores);
        ReadStore(manifest, "", "/Recordings.db", CNoteVoiceDB::StoreKind::kLegacy, events, *stores);
    } else {
        const std::vector<std::string> domains = DomainsHolding(manifest, "CloudRecordings.db");
        if (!manifest.lastLookupRan()) return false;
        for (const std::string& domain : domains)
            ReadStore(manifest, domain, "/CloudRecordings.db", CNoteVoiceDB::StoreKind::kCloud, events, *stores);
        ReadStore(manifest, kMediaDomain, "/Recordings.db", CNoteVoiceDB::StoreKind::kLegacy, events, *stores);
        bool listed = false;
        for (const auto& store : stores->stores) listed = listed || !store->Results().empty();
        if (!listed) {
            ListFolder(manifest, kMediaDomain, "Media/Recordings", *stores);
            ListFolder(manifest, kVoiceMemoGroup, "Recordings", *stores);
        }
    }
    GatherRecords(*stores);
    result.records = &stores->records;
    result.stores = std::move(stores);
    return true;
}

constexpr ExportColumn kRecordingColumns[] = {
    {"title", ExportQuoting::kAlways},     {"time", ExportQuoting::kWhenNeeded},
    {"duration", ExportQuoting::kWhenNeeded}, {"file", ExportQuoting::kAlways},
    {"stored", ExportQuoting::kAlways},
};
constexpr ExportTable kRecordingTable = MakeExportTable(L"ExportHeadVoiceMemo", kRecordingColumns);

// One recording's row; `exportedName` is the name its audio was copied
// under, empty when none was.
void RecordingRow(const DBITEM_NoteVoice& recording, std::string_view exportedName, ExportRowTexts& texts,
                  ExportRow& row) {
    row.Start(recording.deleted != 0);
    row.Add(texts.Text(0, recording.Title));
    row.Add(ExportField::DateTime(recording.time));
    row.Add(texts.Text(2, RecordingDurationText(recording.Duration)));
    row.Add(ExportField::Text(exportedName));
    row.Add(ExportField::Text(recording.FileName));
}

// The name a recording's audio is exported under: its title, else its
// file's own name, else the category's name, as people read it (words kept
// apart) but safe, with the file's own audio extension (".m4a" unless the
// app stored another). The stem is made safe first: a title of nothing but
// characters a file name cannot hold must not leave the bare extension.
// Commas become full-width ones, as the table writes every comma, so that
// the name the table gives is the file's.
std::wstring WantedAudioName(const DBITEM_NoteVoice& recording) {
    const bool audioName = IsAudioName(recording.FileName);
    const std::string extension = audioName ? Lower(recording.FileName.substr(recording.FileName.size() - 4)) : ".m4a";
    auto stemOf = [](std::wstring text) {
        std::replace(text.begin(), text.end(), L',', L'\xFF0C');
        return SafeReadableFileName(text, "");
    };
    std::string stem = stemOf(recording.Title);
    if (stem.empty())
        stem = stemOf(platform::Utf8ToWide(audioName ? recording.FileName.substr(0, recording.FileName.size() - 4)
                                                     : recording.FileName));
    if (stem.empty()) stem = SafeReadableFileName(LanguageText(L"VoiceMemo"), "recording");
    return platform::Utf8ToWide(stem + extension);
}

std::string ReadableAudio(CategoryResult& result, const BaseItem& record, std::string& problem) {
    const auto* recording = dynamic_cast<const DBITEM_NoteVoice*>(&record);
    if (!recording) {
        problem = "not a recording";
        return {};
    }
    auto* stores = dynamic_cast<VoiceMemoStores*>(result.stores.get());
    return ReadableCopy(recording->Audio, stores ? stores->decrypted.get() : nullptr, problem);
}

void ExportWithFiles(ExportContext& context, CategoryResult& result) {
    const std::string folder = platform::JoinPath(
        context.layout.categoryFolder, SafeReadableFileName(LanguageText(L"VoiceMemo"), "VoiceMemo"));
    std::vector<std::string> exportedNames;
    for (const BaseItem* item : context.selected) {
        exportedNames.emplace_back();
        const auto* recording = dynamic_cast<const DBITEM_NoteVoice*>(item);
        if (!recording) continue;
        std::string problem;
        const std::string source = ReadableAudio(result, *recording, problem);
        if (source.empty()) {
            ++context.report.skipped;
            AppendRunLogLine("voice memo audio skipped: " + platform::WideToUtf8(recording->Title) + " (" +
                             recording->FileName + "): " + problem);
            continue;
        }
        exportedNames.back() =
            context.copies.CopyInto(folder, source, WantedAudioName(*recording), CopyNaming::kReadable);
        if (exportedNames.back().empty())
            context.report.Fail(platform::JoinPath(folder, SafeReadableFileName(WantedAudioName(*recording), "file")),
                                "copy of " + recording->AudioPath);
        else
            ++context.report.files;
    }
    size_t index = 0;
    ExportSelectedRows<DBITEM_NoteVoice>(
        context.table, kRecordingTable, context.selected,
        [&](const DBITEM_NoteVoice& recording, ExportRowTexts& texts, ExportRow& row) {
            // The rows come in the order of the selection; skip the names of
            // entries that are no recordings.
            while (index < context.selected.size() && context.selected[index] != &recording) ++index;
            RecordingRow(recording, index < exportedNames.size() ? exportedNames[index] : std::string_view(), texts,
                         row);
        });
}

void ExportRows(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    // Without the export's folders there is no audio to name: the list alone.
    ExportSelectedRows<DBITEM_NoteVoice>(writer, kRecordingTable, selected,
                                         [](const DBITEM_NoteVoice& recording, ExportRowTexts& texts, ExportRow& row) {
                                             RecordingRow(recording, std::string_view(), texts, row);
                                         });
}

}  // namespace

const CategoryExtraction& VoiceMemosExtraction() {
    static const CategoryExtraction extraction{Analyse, ExportRows, ExportWithFiles, ReadableAudio};
    return extraction;
}
