#include "extract/system/safari_db.h"

#include <algorithm>
#include <utility>

namespace {

bool Lost(const BaseItem& record, const char* column) {
    return record.inferred && std::find(record.inferred->begin(), record.inferred->end(), column) !=
                                  record.inferred->end();
}

}  // namespace

const TableMap<DBITEM_Safari>& SafariVisitMap() {
    using Entry = DBITEM_Safari;
    static const TableMap<Entry> map = {
        "history_visits",
        {
            {"id", ColumnUse::kOptional, [](Entry& e, const StoredValue& v) { e.RowId = Integer(v); }},
            {"history_item", ColumnUse::kKey,
             [](Entry& e, const StoredValue& v) { e.HistoryItemId = Integer32(v); }},
            // Seconds since 2001; a whole number is stored as an integer.
            {"visit_time", ColumnUse::kOptional, [](Entry& e, const StoredValue& v) { e.time = AppleSeconds(v); }},
            {"title", ColumnUse::kOptional, [](Entry& e, const StoredValue& v) { e.Title = WideText(v); }},
        },
    };
    return map;
}

const TableMap<SafariHistoryItem>& SafariPageMap() {
    using Page = SafariHistoryItem;
    static const TableMap<Page> map = {
        "history_items",
        {
            {"id", ColumnUse::kKey, [](Page& p, const StoredValue& v) { p.id = Integer(v); }},
            {"url", ColumnUse::kKey, [](Page& p, const StoredValue& v) { p.url = Utf8Text(v); }},
        },
    };
    return map;
}

const TableMap<DBITEM_Safari>& SafariBookmarkMap() {
    using Entry = DBITEM_Safari;
    static const TableMap<Entry> map = {
        "bookmarks",
        {
            {"id", ColumnUse::kOptional, [](Entry& e, const StoredValue& v) { e.RowId = Integer(v); }},
            // Type 1 is a folder, which is no bookmark.
            {"type", ColumnUse::kKey, [](Entry& e, const StoredValue& v) { e.IsBookmark = Integer(v) != 1; }},
            {"title", ColumnUse::kOptional, [](Entry& e, const StoredValue& v) { e.Title = WideText(v); }},
            {"url", ColumnUse::kOptional, [](Entry& e, const StoredValue& v) { e.Url = Utf8Text(v); }},
            // A bookmark removed on another device waits here for the sync to
            // take it away: the phone no longer shows it.
            {"deleted", ColumnUse::kOptional, [](Entry& e, const StoredValue& v) { e.deleted = Integer(v) != 0; }},
        },
    };
    return map;
}

CSafariDB::CSafariDB() = default;

CSafariDB::~CSafariDB() = default;

std::string CSafariDB::TableName(int tableIndex) {
    if (tableIndex != kTableEntries) return std::string();
    if (mode_ == kBookmarks) return "bookmarks";
    return "history_visits inner join history_items on history_visits.history_item=history_items.id";
}

void CSafariDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    // Entries are read through the table maps.
    record.reset();
    if (tableIndex < 0) CDbSqlite::ReadRow(tableIndex, record, query);
}

void CSafariDB::Clear() {
    entries_.Clear();
    urlsByHistoryItem_.clear();
    pendingDeleted_.clear();
}

int CSafariDB::Open(const char* path, int mode) {
    if (!CDbSqlite::Open(path, mode)) return 0;
    Clear();
    if (mode == kBookmarks)
        ReadBookmarks();
    else
        ReadHistory();
    return static_cast<int>(entries_.Items().size());
}

void CSafariDB::ReadHistory() {
    // Live pages, then carved ones for the ids no live page has: a page id is
    // never given again, so a carved page with a live id is an older copy.
    ReadLiveRows(*this, SafariPageMap(), notices_, [this](std::unique_ptr<SafariHistoryItem> page) {
        urlsByHistoryItem_.emplace(page->id, std::move(page->url));
    });
    ReadCarvedRows(*this, SafariPageMap(), notices_, [this](std::unique_ptr<SafariHistoryItem> page) {
        // A page rebuilt from a freed cell lost its id.
        if (!page->inferred) urlsByHistoryItem_.emplace(page->id, std::move(page->url));
    });

    ReadLiveRows(*this, SafariVisitMap(), notices_, [this](std::unique_ptr<DBITEM_Safari> visit) {
        ResolveUrl(*visit);
        entries_.AddLive(std::move(visit));
    });
    ReadCarvedRows(*this, SafariVisitMap(), notices_, [this](std::unique_ptr<DBITEM_Safari> visit) {
        ResolveUrl(*visit);
        pendingDeleted_.push_back(std::move(visit));
    });
    urlsByHistoryItem_ = {};
    if (pendingDeleted_.empty()) return;

    // A carved visit with the title, address and time of a listed one is a
    // copy of it; the address is known only once the page is looked up.
    // One whose page was lost with the first bytes of its cell is a copy
    // when title and time match.
    KeyIndex<DBITEM_Safari, SafariKey> byKey(SafariKeyOf);
    KeyIndex<DBITEM_Safari, SafariKey> byTitleAndTime(
        [](const DBITEM_Safari& entry) { return SafariKey{entry.Title, {}, entry.time}; });
    for (BaseItem* item : entries_.Items()) {
        byKey.Add(static_cast<const DBITEM_Safari&>(*item));
        byTitleAndTime.Add(static_cast<const DBITEM_Safari&>(*item));
    }
    entries_.PlaceDeleted(pendingDeleted_, [&](const DBITEM_Safari& visit) {
        // Nothing left to show of it.
        if (visit.Title.empty() && visit.Url.empty()) return false;
        if (byKey.Contains(visit)) return false;
        if (visit.HistoryItemId < 0 && byTitleAndTime.Contains(visit)) return false;
        byKey.Add(visit);
        byTitleAndTime.Add(visit);
        return true;
    });
}

void CSafariDB::ResolveUrl(DBITEM_Safari& visit) const {
    if (Lost(visit, "history_item")) {
        visit.HistoryItemId = -1;
        return;
    }
    const auto page = urlsByHistoryItem_.find(visit.HistoryItemId);
    if (page != urlsByHistoryItem_.end()) visit.Url = page->second;
}

void CSafariDB::ReadBookmarks() {
    ReadLiveRows(*this, SafariBookmarkMap(), notices_, [this](std::unique_ptr<DBITEM_Safari> entry) {
        if (!entry->IsBookmark) return;
        entries_.AddLive(std::move(entry));
    });
}
