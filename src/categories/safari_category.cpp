// Safari: the visits of every History.db the browser keeps (one a profile),
// with visits carved from their deleted rows, then the bookmarks of
// Bookmarks.db; their export rows: title, address and visit time.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "categories/category_export_rows.h"
#include "categories/category_registry.h"
#include "categories/category_result.h"
#include "categories/store_lookup.h"
#include "extract/system/safari_db.h"
#include "model/analysis_notice.h"
#include "runtime/run_log_line.h"

namespace {

// The browser's own domain and its app group; the history of current
// systems lies in the home domain.
constexpr const char* kSafariDomains = "%.apple.mobilesafari";
constexpr const char* kSafariFolder = "Library/Safari/";

// The category's result: every entry, the history's first, and the
// extractors that own them.
struct SafariList : CategoryStores {
    std::vector<std::unique_ptr<CSafariDB>> history;
    std::unique_ptr<CSafariDB> bookmarks;
    ItemList entries;
};

// Whether a listed History.db is the browser's (in a plain folder every file
// of that name is).
bool InSafariFolder(const StoreLookup& store) {
    if (store.listed.empty()) return true;
    const size_t slash = store.listed.find('/');
    const std::string folder = kSafariFolder;
    return slash != std::string::npos && store.listed.compare(slash + 1, folder.size(), folder) == 0;
}

// Reads one store; a store that gives nothing because it cannot be read is
// noted in the run log, and in the result should nothing else be found.
std::unique_ptr<CSafariDB> ReadSafariStore(const StoreLookup& store, int mode, AnalysisEvents& events,
                                           CategoryResult& result) {
    NoteMissingStore(store, result);
    NoteUndecryptableStore(store, result);
    if (!store.readable()) return nullptr;
    auto db = std::make_unique<CSafariDB>();
    db->SetNotices(&events);
    db->SetSideFiles(store.sides);
    if (!db->Open(store.path.c_str(), mode))
        AppendRunLogLine("store skipped, it does not open: " + store.path);
    db->Close();
    if (db->Results().empty()) NoteUnreadableStore(*db, store, result);
    if (result.databasePath.empty()) result.databasePath = store.path;
    return db;
}

bool Analyse(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result) {
    auto list = std::make_unique<SafariList>();
    bool ran = true;
    std::vector<StoreLookup> histories = FindStores(manifest, kSafariDomains, "/History.db", ran);
    if (!ran) return false;
    for (StoreLookup& store : FindStores(manifest, kHomeDomain, "/History.db", ran))
        histories.push_back(std::move(store));
    events.Progress(10);
    std::set<std::string> read;  // a plain folder answers both lookups alike
    for (const StoreLookup& store : histories) {
        if (!InSafariFolder(store) || !read.insert(store.path).second) continue;
        if (std::unique_ptr<CSafariDB> db = ReadSafariStore(store, CSafariDB::kHistory, events, result)) {
            for (BaseItem* entry : db->Results()) list->entries.push_back(entry);
            list->history.push_back(std::move(db));
        }
    }
    events.Progress(60);
    for (const StoreLookup& store : FindStores(manifest, kHomeDomain, "/Bookmarks.db", ran)) {
        if (!InSafariFolder(store)) continue;
        list->bookmarks = ReadSafariStore(store, CSafariDB::kBookmarks, events, result);
        break;
    }
    if (list->bookmarks)
        for (BaseItem* entry : list->bookmarks->Results()) list->entries.push_back(entry);
    events.Progress(90);
    // The list explains itself once it has entries.
    if (!list->entries.empty()) result.empty = EmptyResult{};
    result.records = &list->entries;
    result.stores = std::move(list);
    return true;
}

constexpr ExportColumn kSafariColumns[] = {
    {"title", ExportQuoting::kWhenNeeded},
    // An address keeps its commas: quoted, it stays one column.
    {"address", ExportQuoting::kExact},
    {"time", ExportQuoting::kWhenNeeded},
};
constexpr ExportTable kSafariTable = MakeExportTable(L"ExportHeadSafari", kSafariColumns);

void SafariRow(const DBITEM_Safari& entry, ExportRowTexts& texts, ExportRow& row) {
    row.Start(entry.deleted != 0);
    row.Add(texts.Text(0, entry.Title));
    row.Add(ExportField::Text(entry.Url));
    row.Add(ExportField::DateTime(entry.time));
}

void ExportRows(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    ExportSelectedRows<DBITEM_Safari>(writer, kSafariTable, selected, SafariRow);
}

}  // namespace

const CategoryExtraction& SafariExtraction() {
    static const CategoryExtraction extraction{Analyse, ExportRows};
    return extraction;
}
