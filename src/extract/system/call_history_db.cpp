#include "extract/system/call_history_db.h"

#include <utility>

#include "extract/system/address_book_db.h"
#include "extract/system/apple_time.h"
#include "extract/system/row_columns.h"
#include "config/language_text.h"

CCallHistoryDB::CCallHistoryDB(CAddressBookDB* contacts) : Contacts(contacts) {}

CCallHistoryDB::~CCallHistoryDB() = default;

std::string CCallHistoryDB::TableName(int tableIndex) {
    if (mode_ != 0 || tableIndex != kTableCallRecord) return std::string();
    return "ZCALLRECORD";
}

void CCallHistoryDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    record.reset();
    if (mode_ != 0) return;
    if (tableIndex != kTableCallRecord) {
        CDbSqlite::ReadRow(tableIndex, record, query);
        return;
    }
    const RowColumns row(query);
    auto call = std::make_unique<DBITEM_CallHistory>();
    call->Z_PK = row.Int32("Z_PK");
    call->Z_ENT = row.Int32("Z_ENT");
    call->Z_OPT = row.Int32("Z_OPT");
    call->ZANSWERED = row.Int32("ZANSWERED");
    call->ZCALLTYPE = row.Int32("ZCALLTYPE");
    call->ZDISCONNECTED_CAUSE = row.Int32("ZDISCONNECTED_CAUSE");
    call->ZFACE_TIME_DATA = row.Int32("ZFACE_TIME_DATA");
    call->ZHANDLE_TYPE = row.Int32("ZHANDLE_TYPE");
    call->ZNUMBER_AVAILABILITY = row.Int32("ZNUMBER_AVAILABILITY");
    call->ZORIGINATED = row.Int32("ZORIGINATED");
    call->ZREAD = row.Int32("ZREAD");
    call->time = CallDateToUnixTime(row.Real("ZDATE"));
    call->ZDURATION = static_cast<float>(row.Real("ZDURATION"));
    call->ZDEVICE_ID = row.Ansi("ZDEVICE_ID");
    call->ZISO_COUNTRY_CODE = row.Ansi("ZISO_COUNTRY_CODE");
    call->ZLOCATION = row.Ansi("ZLOCATION");
    call->ZNAME = row.Wide("ZNAME");
    call->ZSERVICE_PROVIDER = row.Ansi("ZSERVICE_PROVIDER");
    call->ZUNIQUE_ID = row.Ansi("ZUNIQUE_ID");
    call->ZADDRESS = row.Wide("ZADDRESS");
    record = std::move(call);
}

void CCallHistoryDB::Clear() {
    Calls.clear();
    CallsByKey.clear();
    KnownUniqueIds.clear();
    PendingDeleted.clear();
    owned_.clear();
    CarvedWidth = 0;
}

int CCallHistoryDB::Open(const char* path, int mode) {
    if (!CDbSqlite::Open(path, mode)) return 0;
    Clear();
    if (mode != 0) return 1;

    RecordList read;
    CarvedWidth = ReadTable(read, kTableCallRecord);
    for (std::unique_ptr<BaseItem>& record : read) {
        std::unique_ptr<DBITEM_CallHistory> call(static_cast<DBITEM_CallHistory*>(record.release()));
        Calls.push_back(call.get());
        owned_.push_back(std::move(call));
    }
    CarveCalls();
    for (BaseItem* item : Calls) {
        auto* call = static_cast<DBITEM_CallHistory*>(item);
        CallsByKey[CallKey(*call)] = call;
        if (!call->ZUNIQUE_ID.empty()) KnownUniqueIds.insert(call->ZUNIQUE_ID);
    }
    PlacePendingDeleted();
    NameTheOtherParty();
    return static_cast<int>(Calls.size());
}

void CCallHistoryDB::PlacePendingDeleted() {
    // Backwards, each to the front: the carved calls stand first, in the
    // carver's order.
    for (auto pending = PendingDeleted.rbegin(); pending != PendingDeleted.rend(); ++pending) {
        std::unique_ptr<DBITEM_CallHistory> call = std::move(*pending);
        const std::wstring key = CallKey(*call);
        // A live or already placed copy.
        if (CallsByKey.count(key) || KnownUniqueIds.count(call->ZUNIQUE_ID)) continue;
        CallsByKey[key] = call.get();
        if (!call->ZUNIQUE_ID.empty()) KnownUniqueIds.insert(call->ZUNIQUE_ID);
        Calls.push_front(call.get());
        owned_.push_back(std::move(call));
    }
    PendingDeleted.clear();
}

void CCallHistoryDB::NameTheOtherParty() {
    for (BaseItem* item : Calls) {
        auto* call = static_cast<DBITEM_CallHistory*>(item);
        if (!call->ZNAME.empty()) continue;
        const DBITEM_AdrBFriend* contact = Contacts ? Contacts->ContactByNumber(call->ZADDRESS) : nullptr;
        call->ZNAME = contact ? contact->GetDisplayName() : LanguageText(L"UnknownContacts");
    }
}
