// The call history extractor: reads the phone's call list into one record
// per call, adds calls carved from deleted rows, and names the other party from
// the call record or the contacts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/db_sqlite.h"
#include "extract/record_set.h"
#include "extract/table_map.h"
#include "extract/system/call_history_record.h"
#include "model/base_item.h"

class CAddressBookDB;

// The columns of the call table and the fields they fill.
const TableMap<DBITEM_CallHistory>& CallRecordMap();

class CCallHistoryDB : public CDbSqlite {
public:
    enum TableIndex : int { kTableCallRecord = 0 };

    // `contacts` (may be null) names the other party; it must outlive this object.
    explicit CCallHistoryDB(CAddressBookDB* contacts = nullptr);
    ~CCallHistoryDB() override;

    std::string TableName(int tableIndex) override;
    void ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) override;
    // Mode 0 loads everything. 0 when the file does not open or no call is
    // found, else the number of calls.
    int Open(const char* path, int mode) override;

    // Calls, the carved ones first.
    const ItemList& Results() const { return calls_.Items(); }

    int carvedWidth() const { return CarvedWidth; }
    // Where notices about the store's layout go (may be null).
    void SetNotices(NoticeSink* notices) { notices_ = notices; }

private:
    void Clear();
    void CarveCalls();
    void PlacePendingDeleted();
    void NameTheOtherParty();
    // Notes a listed call under its keys.
    void Remember(const DBITEM_CallHistory& call);

    CAddressBookDB* Contacts;
    NoticeSink* notices_ = nullptr;
    ListedRecords<DBITEM_CallHistory> calls_;
    KeyIndex<DBITEM_CallHistory, std::wstring> byKey_{CallKey};
    // ZUNIQUE_ID of the calls listed. The column is unique, so a carved row
    // with a known id is a stale copy of that call, even when its end (the
    // address is the last column) has been overwritten and its key differs.
    KeyIndex<DBITEM_CallHistory, std::string_view> byUniqueId_{UniqueIdOf};
    std::vector<std::unique_ptr<DBITEM_CallHistory>> PendingDeleted;
    int CarvedWidth = 0;

    static std::string_view UniqueIdOf(const DBITEM_CallHistory& call) { return call.ZUNIQUE_ID; }
};
