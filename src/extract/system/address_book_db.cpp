#include "extract/system/address_book_db.h"
#include "extract/system/apple_time.h"

#include <utility>

#include "extract/system/row_columns.h"

namespace {

// Multi-value properties with a field of their own.
constexpr int32_t kPropertyPhone = 3;
constexpr int32_t kPropertyEmail = 4;
constexpr int32_t kPropertyAddress = 5;
constexpr int32_t kPropertyUrl = 22;
// The slot of the address property that holds the postal address text.
constexpr size_t kAddressSlot = 4;

const char kMultiValueEntrySql[] =
    "SELECT ABMultiValue.record_id,ABMultiValue.property,ABMultiValueEntry.KEY,ABMultiValueEntry.value "
    "from ABMultiValue,ABMultiValueEntry where ABMultiValueEntry.parent_id=ABMultiValue.UID";

}  // namespace

CAddressBookDB::CAddressBookDB() = default;

CAddressBookDB::~CAddressBookDB() = default;

std::string CAddressBookDB::TableName(int tableIndex) {
    if (mode_ != 0) return std::string();
    switch (tableIndex) {
        case kTablePerson: return "ABPerson";
        case kTableMultiValue: return "ABMultiValue";
        case kTableMultiValueEntry: return "ABMultiValueEntry";
        case kTableSearchContent: return "ABPersonFullTextSearch_content";
        default: return std::string();
    }
}

void CAddressBookDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    record.reset();
    if (mode_ != 0) return;
    switch (tableIndex) {
        case kTablePerson: ReadPerson(query, record); return;
        case kTableMultiValue: ReadMultiValue(query); return;
        case kTableMultiValueEntry: ReadMultiValueEntry(query); return;
        default: CDbSqlite::ReadRow(tableIndex, record, query); return;
    }
}

void CAddressBookDB::ReadPerson(CppSQLite3Query& query, std::unique_ptr<BaseItem>& record) {
    const RowColumns row(query);
    auto person = std::make_unique<DBITEM_AdrBFriend>();
    person->RowId = row.Int32("ROWID");
    person->First = row.Wide("First");
    person->Last = row.Wide("Last");
    person->Middle = row.Wide("Middle");
    person->PrimaryPhone = row.Wide("FirstPhonetic");
    person->MiddlePhonetic = row.Wide("MiddlePhonetic");
    person->LastPhonetic = row.Wide("LastPhonetic");
    person->Note = row.Wide("Note");
    person->Birthday = row.Wide("Birthday");
    person->JobTitle = row.Wide("JobTitle");
    person->DisplayName = row.Wide("Nickname");
    CompleteDisplayName(*person);
    // Kept as stored: seconds since 2001.
    person->time = ContactDateToUnixTime(row.Int64("ModificationDate"));
    record = std::move(person);
}

void CAddressBookDB::ReadMultiValue(CppSQLite3Query& query) {
    const RowColumns row(query);
    const auto found = PersonsByRowId.find(row.Int32("record_id"));
    if (found == PersonsByRowId.end()) return;
    DBITEM_AdrBFriend& person = *found->second;
    const std::wstring value = row.Wide("value");
    const int32_t property = row.Int32("property");
    switch (property) {
        case kPropertyPhone: {
            const std::wstring phone = WithoutNoBreakSpaces(value);
            if (person.PrimaryPhone.empty()) person.PrimaryPhone = phone;
            person.Phones.push_back(phone);
            break;
        }
        case kPropertyEmail: person.Email = value; break;
        case kPropertyUrl: person.Url = value; break;
        default: person.SetMultiValue(property, row.Int64("identifier"), value); break;
    }
}

void CAddressBookDB::ReadMultiValueEntry(CppSQLite3Query& query) {
    if (query.numFields() < 4) return;
    const RowColumns row(query);
    const auto found = PersonsByRowId.find(static_cast<int32_t>(row.Int64At(0)));
    if (found == PersonsByRowId.end()) return;
    found->second->SetMultiValue(static_cast<int32_t>(row.Int64At(1)), row.Int64At(2), row.WideAt(3));
}

void CAddressBookDB::Clear() {
    Persons.clear();
    PersonsByRowId.clear();
    PersonsByNameKey.clear();
    PersonsByPhone.clear();
    CarvedByName.clear();
    PendingDeleted.clear();
    owned_.clear();
}

int CAddressBookDB::Open(const char* path, int mode) {
    if (mode != 0) {
        if (!CDbSqlite::Open(path, mode)) return 0;
        Clear();
        return 1;
    }
    if (!OpenLive(path)) return 0;
    CarvePersonRows();
    CarveSearchRows();
    PlacePendingDeleted();
    return 1;
}

int CAddressBookDB::OpenLive(const char* path) {
    if (!CDbSqlite::Open(path, 0)) return 0;
    Clear();

    RecordList read;
    ReadTable(read, kTablePerson);
    for (std::unique_ptr<BaseItem>& record : read) {
        std::unique_ptr<DBITEM_AdrBFriend> person(static_cast<DBITEM_AdrBFriend*>(record.release()));
        PersonsByRowId[person->RowId] = person.get();
        Persons.push_back(person.get());
        owned_.push_back(std::move(person));
    }
    RecordList none;
    ReadTable(none, kTableMultiValue);
    IndexLivePersons();
    RunQuery(kTableMultiValueEntry, kMultiValueEntrySql, none);
    return 1;
}

void CAddressBookDB::IndexLivePersons() {
    for (BaseItem* item : Persons) {
        auto* person = static_cast<DBITEM_AdrBFriend*>(item);
        PersonsByNameKey[PersonNameKey(*person)] = person;
        // Last to first, so that the first number of a person wins within it.
        for (auto phone = person->Phones.rbegin(); phone != person->Phones.rend(); ++phone)
            PersonsByPhone[*phone] = person;
        const auto address = person->MultiValues.find(kPropertyAddress);
        if (person->Address.empty() && address != person->MultiValues.end())
            person->Address = address->second[kAddressSlot];
    }
}

void CAddressBookDB::PutFirst(std::unique_ptr<DBITEM_AdrBFriend> person) {
    Persons.push_front(person.get());
    owned_.push_back(std::move(person));
}

void CAddressBookDB::PlacePendingDeleted() {
    for (auto pending = PendingDeleted.rbegin(); pending != PendingDeleted.rend(); ++pending) {
        std::unique_ptr<DBITEM_AdrBFriend> person = std::move(*pending);
        const std::wstring key = PersonNameKey(*person);
        if (PersonsByNameKey.count(key)) continue;  // a person already listed
        // The same deleted person found by the first pass: its search row
        // adds the phone, e-mail, address and web address the person row
        // lacks, instead of listing the person twice.
        const auto carved = CarvedByName.find(CarvedNameKey(*person));
        if (carved != CarvedByName.end()) {
            CompleteFrom(*carved->second, *person);
            continue;
        }
        PersonsByRowId[person->RowId] = person.get();
        PersonsByNameKey[key] = person.get();
        PutFirst(std::move(person));
    }
    PendingDeleted.clear();
}

const DBITEM_AdrBFriend* CAddressBookDB::ContactByNumber(const std::wstring& number) const {
    static const std::wstring kChinaPrefix = L"+86";
    const bool prefixed = number.compare(0, kChinaPrefix.size(), kChinaPrefix) == 0;
    const auto found = PersonsByPhone.find(prefixed ? number.substr(kChinaPrefix.size()) : number);
    return found == PersonsByPhone.end() ? nullptr : found->second;
}
