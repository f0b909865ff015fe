#include "extract/system/call_history_db.h"

#include <utility>

#include "extract/system/address_book_db.h"
#include "extract/system/apple_time.h"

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

    const TableMap<DBITEM_CallHistory>& map = CallRecordMap();
    CarvedWidth = static_cast<int>(ReadTableLayout(*this, map.table).size());
    ReadLiveRows(*this, map, notices_, [this](std::unique_ptr<DBITEM_CallHistory> call) {
        Calls.push_back(call.get());
        owned_.push_back(std::move(call));
    });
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
        // No contact, or one without a name: the name stays empty.
        if (const DBITEM_AdrBFriend* contact = Contacts ? Contacts->ContactByNumber(call->ZADDRESS) : nullptr)
            call->ZNAME = contact->GetDisplayName();
    }
}
