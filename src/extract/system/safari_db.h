// The browser's stores: the history (every visit with its page's address,
// visits and pages carved from deleted rows) and the bookmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/db_sqlite.h"
#include "extract/record_set.h"
#include "extract/table_map.h"
#include "extract/system/safari_record.h"
#include "model/analysis_notice.h"
#include "model/base_item.h"

// A page of the history (history_items): the address its visits lack.
struct SafariHistoryItem : BaseItem {
    int64_t id = 0;
    std::string url;
};

// The columns of the history's visits, of its pages, and of the bookmarks,
// and the fields they fill.
const TableMap<DBITEM_Safari>& SafariVisitMap();
const TableMap<SafariHistoryItem>& SafariPageMap();
const TableMap<DBITEM_Safari>& SafariBookmarkMap();

class CSafariDB : public CDbSqlite {
public:
    enum Mode : int { kHistory = 0, kBookmarks = 1 };
    enum TableIndex : int { kTableEntries = 0 };

    CSafariDB();
    ~CSafariDB() override;

    std::string TableName(int tableIndex) override;
    void ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) override;
    // Mode kHistory reads a History.db, kBookmarks a Bookmarks.db. 0 when the
    // file does not open, else the number of entries.
    int Open(const char* path, int mode) override;

    // History: the carved visits first, then the live ones in row order.
    // Bookmarks: in row order, folders left out.
    const ItemList& Results() const { return entries_.Items(); }
    // Where notices about the store's layout go (may be null).
    void SetNotices(NoticeSink* notices) { notices_ = notices; }

private:
    void Clear();
    void ReadHistory();
    void ReadBookmarks();
    // The address of the visit's page, from a live page or else a carved one.
    void ResolveUrl(DBITEM_Safari& visit) const;

    NoticeSink* notices_ = nullptr;
    ListedRecords<DBITEM_Safari> entries_;
    std::unordered_map<int64_t, std::string> urlsByHistoryItem_;
    std::vector<std::unique_ptr<DBITEM_Safari>> pendingDeleted_;
};
