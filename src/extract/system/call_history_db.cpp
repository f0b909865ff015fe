#include "extract/system/call_history_db.h"

#include <utility>

#include "extract/system/address_book_db.h"

CCallHistoryDB::CCallHistoryDB(CAddressBookDB* contacts) : Contacts(contacts) {}

CCallHistoryDB::~CCallHistoryDB() = default;

std::string CCallHistoryDB::TableName(int tableIndex) {
    if (mode_ != 0 || tableIndex != kTableCallRecord) return std::string();
    return "ZCALLRECORD";
}

const TableMap<DBITEM_CallHistory>& CallRecordMap() {
    using Call = DBITEM_CallHistory;
    static const TableMap<Call> map = {
        "ZCALLRECORD",
        {
            {"Z_PK", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.Z_PK = Integer32(v); }},
            {"Z_ENT", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.Z_ENT = Integer32(v); }},
            {"Z_OPT", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.Z_OPT = Integer32(v); }},
            {"ZANSWERED", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.ZANSWERED = Integer32(v); }},
            {"ZCALLTYPE", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.ZCALLTYPE = Integer32(v); }},
            {"ZDISCONNECTED_CAUSE", ColumnUse::kOptional,
             [](Call& c, const StoredValue& v) { c.ZDISCONNECTED_CAUSE = Integer32(v); }},
            {"ZFACE_TIME_DATA", ColumnUse::kOptional,
             [](Call& c, const StoredValue& v) { c.ZFACE_TIME_DATA = Integer32(v); }},
            {"ZHANDLE_TYPE", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.ZHANDLE_TYPE = Integer32(v); }},
            {"ZNUMBER_AVAILABILITY", ColumnUse::kOptional,
             [](Call& c, const StoredValue& v) { c.ZNUMBER_AVAILABILITY = Integer32(v); }},
            {"ZORIGINATED", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.ZORIGINATED = Integer32(v); }},
            {"ZREAD", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.ZREAD = Integer32(v); }},
            {"ZDATE", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.time = AppleSeconds(v); }},
            {"ZDURATION", ColumnUse::kOptional,
             [](Call& c, const StoredValue& v) { c.ZDURATION = static_cast<float>(Real(v)); }},
            {"ZDEVICE_ID", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.ZDEVICE_ID = AnsiText(v); }},
            {"ZISO_COUNTRY_CODE", ColumnUse::kOptional,
             [](Call& c, const StoredValue& v) { c.ZISO_COUNTRY_CODE = AnsiText(v); }},
            {"ZLOCATION", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.ZLOCATION = AnsiText(v); }},
            {"ZNAME", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.ZNAME = WideText(v); }},
            {"ZSERVICE_PROVIDER", ColumnUse::kOptional,
             [](Call& c, const StoredValue& v) { c.ZSERVICE_PROVIDER = AnsiText(v); }},
            {"ZUNIQUE_ID", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.ZUNIQUE_ID = AnsiText(v); }},
            {"ZADDRESS", ColumnUse::kOptional, [](Call& c, const StoredValue& v) { c.ZADDRESS = WideText(v); }},
        },
    };
    return map;
}

void CCallHistoryDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    record.reset();
    if (mode_ != 0 || tableIndex != kTableCallRecord) CDbSqlite::ReadRow(tableIndex, record, query);
}

void CCallHistoryDB::Clear() {
    calls_.Clear();
    byKey_.Release();
    byUniqueId_.Release();
    PendingDeleted.clear();
    CarvedWidth = 0;
}

int CCallHistoryDB::Open(const char* path, int mode) {
    if (!CDbSqlite::Open(path, mode)) return 0;
    Clear();
    if (mode != 0) return 1;

    const TableMap<DBITEM_CallHistory>& map = CallRecordMap();
    CarvedWidth = static_cast<int>(ReadTableLayout(*this, map.table).size());
    ReadLiveRows(*this, map, notices_,
                 [this](std::unique_ptr<DBITEM_CallHistory> call) { calls_.AddLive(std::move(call)); });
    CarveCalls();
    for (BaseItem* item : calls_.Items()) Remember(*static_cast<DBITEM_CallHistory*>(item));
    PlacePendingDeleted();
    NameTheOtherParty();
    return static_cast<int>(calls_.Items().size());
}

void CCallHistoryDB::Remember(const DBITEM_CallHistory& call) {
    byKey_.Add(call);
    if (!call.ZUNIQUE_ID.empty()) byUniqueId_.Add(call);
}

void CCallHistoryDB::PlacePendingDeleted() {
    calls_.PlaceDeleted(PendingDeleted, [this](const DBITEM_CallHistory& call) {
        // A live or already placed copy.
        if (byKey_.Contains(call) || byUniqueId_.Contains(call.ZUNIQUE_ID)) return false;
        Remember(call);
        return true;
    });
    byKey_.Release();
    byUniqueId_.Release();
}

void CCallHistoryDB::NameTheOtherParty() {
    for (BaseItem* item : calls_.Items()) {
        auto* call = static_cast<DBITEM_CallHistory*>(item);
        if (!call->ZNAME.empty()) continue;
        // No contact, or one without a name: the name stays empty.
        if (const DBITEM_AdrBFriend* contact = Contacts ? Contacts->ContactByNumber(call->ZADDRESS) : nullptr)
            call->ZNAME = contact->GetDisplayName();
    }
}
