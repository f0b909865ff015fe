/*
 * Reads the contacts store: ABPerson rows become persons, the multi-value tables then add phones,
 * e-mails, web addresses and other slots to them, and the carving passes add deleted persons. Open
 * in mode 0 runs OpenLive; CarvePersonRows and CarveSearchRows follow, and PlacePendingDeleted
 * lists the search rows it keeps before the others. Any other mode only opens the file and clears
 * the lists. PersonsByRowId links the stages: multi-value rows reach their person through it, so
 * persons are read before multi values, and IndexLivePersons must fill byNameKey_ before the
 * search rows are checked.
 */
#include "extract/system/address_book_db.h"

#include <unordered_map>
#include <utility>

namespace {

// Multi-value properties with a field of their own.
constexpr int32_t kPropertyPhone = 3;
constexpr int32_t kPropertyEmail = 4;
// No field is set from the address rows: SetMultiValue keeps them by slot, and IndexLivePersons
// takes the postal text from there.
constexpr int32_t kPropertyAddress = 5;
constexpr int32_t kPropertyUrl = 22;
// The slot of the address property that holds the postal address text.
constexpr size_t kAddressSlot = 4;

}  // namespace

// ROWID is the one key column. A row passes the closing test only when one of its name, nickname,
// job title or organization texts is not empty.
const TableMap<DBITEM_AdrBFriend>& PersonMap() {
    using Person = DBITEM_AdrBFriend;
    // Built once on first use and shared by every read; Nickname fills DisplayName, which
    // CompleteDisplayName then works on for each person read.
    static const TableMap<Person> map = {
        "ABPerson",
        {
            // The multi-value rows name their person by it.
            {"ROWID", ColumnUse::kKey, [](Person& p, const StoredValue& v) { p.RowId = Integer32(v); }},
            {"First", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.First = WideText(v); }},
            {"Last", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.Last = WideText(v); }},
            {"Middle", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.Middle = WideText(v); }},
            {"FirstPhonetic", ColumnUse::kOptional,
             [](Person& p, const StoredValue& v) { p.FirstPhonetic = WideText(v); }},
            {"MiddlePhonetic", ColumnUse::kOptional,
             [](Person& p, const StoredValue& v) { p.MiddlePhonetic = WideText(v); }},
            {"LastPhonetic", ColumnUse::kOptional,
             [](Person& p, const StoredValue& v) { p.LastPhonetic = WideText(v); }},
            {"Organization", ColumnUse::kOptional,
             [](Person& p, const StoredValue& v) { p.Organization = WideText(v); }},
            {"Department", ColumnUse::kOptional,
             [](Person& p, const StoredValue& v) { p.Department = WideText(v); }},
            {"Note", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.Note = WideText(v); }},
            {"Birthday", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.Birthday = WideText(v); }},
            {"JobTitle", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.JobTitle = WideText(v); }},
            {"Nickname", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.DisplayName = WideText(v); }},
            {"ModificationDate", ColumnUse::kOptional,
             [](Person& p, const StoredValue& v) { p.time = AppleSecondsOrNone(v); }},
        },
        // A person found in free space needs something to be known by.
        [](const Person& p) {
            // Note, Department, Birthday and the modification time do not count: a row with only
            // these fails.
            for (const std::wstring* text : {&p.First, &p.Last, &p.Middle, &p.FirstPhonetic, &p.MiddlePhonetic,
                                             &p.LastPhonetic, &p.DisplayName, &p.JobTitle, &p.Organization})
                if (!text->empty()) return true;
            return false;
        },
    };
    return map;
}

// UID is the row's own id, named by ABMultiValueEntry rows as parent_id; record_id is the person's
// ROWID, and identifier is read as the slot the value fills.
const TableMap<MultiValueRow>& MultiValueMap() {
    using Row = MultiValueRow;
    static const TableMap<Row> map = {
        "ABMultiValue",
        {
            {"UID", ColumnUse::kOptional, [](Row& r, const StoredValue& v) { r.uid = Integer(v); }},
            {"record_id", ColumnUse::kKey, [](Row& r, const StoredValue& v) { r.recordId = Integer32(v); }},
            {"property", ColumnUse::kKey, [](Row& r, const StoredValue& v) { r.property = Integer32(v); }},
            {"identifier", ColumnUse::kOptional, [](Row& r, const StoredValue& v) { r.slot = Integer(v); }},
            {"label", ColumnUse::kOptional, [](Row& r, const StoredValue& v) { r.label = Integer(v); }},
            {"value", ColumnUse::kOptional, [](Row& r, const StoredValue& v) { r.value = WideText(v); }},
        },
    };
    return map;
}

// Label texts, keyed by the ROWID that an ABMultiValue row's label column holds.
const TableMap<MultiValueLabel>& MultiValueLabelMap() {
    using Row = MultiValueLabel;
    static const TableMap<Row> map = {
        "ABMultiValueLabel",
        {
            {"ROWID", ColumnUse::kKey, [](Row& r, const StoredValue& v) { r.id = Integer(v); }},
            {"value", ColumnUse::kOptional, [](Row& r, const StoredValue& v) { r.text = WideText(v); }},
        },
    };
    return map;
}

// Entry rows reuse MultiValueRow with uid holding the parent multi value; recordId and property
// stay unset, and ReadMultiValueEntries takes them from the parent.
const TableMap<MultiValueRow>& MultiValueEntryMap() {
    using Row = MultiValueRow;
    static const TableMap<Row> map = {
        "ABMultiValueEntry",
        {
            {"parent_id", ColumnUse::kKey, [](Row& r, const StoredValue& v) { r.uid = Integer(v); }},
            {"key", ColumnUse::kOptional, [](Row& r, const StoredValue& v) { r.slot = Integer(v); }},
            {"value", ColumnUse::kOptional, [](Row& r, const StoredValue& v) { r.value = WideText(v); }},
        },
    };
    return map;
}

CAddressBookDB::CAddressBookDB() = default;

CAddressBookDB::~CAddressBookDB() = default;

std::string CAddressBookDB::TableName(int tableIndex) {
    if (mode_ != 0 || tableIndex != kTablePerson) return std::string();
    return "ABPerson";
}

// In mode 0, OpenLive reads ABPerson through PersonMap instead, so this reader gives no person
// rows; every other table or mode goes to the base reader.
void CAddressBookDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    // Reset first, so the person table in mode 0 yields null.
    record.reset();
    if (mode_ != 0 || tableIndex != kTablePerson) CDbSqlite::ReadRow(tableIndex, record, query);
}

void CAddressBookDB::ReadMultiValues(MultiValueParents& parents) {
    // A value names its label by the row id of the label's text.
    std::unordered_map<int64_t, std::wstring> labels;
    // Labels are read first so that each multi-value row finds its label as it arrives; a later
    // label with the same id replaces an earlier one.
    ReadLiveRows(*this, MultiValueLabelMap(), notices_,
                 [&](std::unique_ptr<MultiValueLabel> label) { labels[label->id] = std::move(label->text); });
    // An unknown label id gives an empty label rather than dropping the value.
    const auto labelOf = [&labels](const MultiValueRow& row) {
        const auto found = labels.find(row.label);
        return found == labels.end() ? std::wstring() : found->second;
    };
    ReadLiveRows(*this, MultiValueMap(), notices_, [&](std::unique_ptr<MultiValueRow> row) {
        // Every row is noted as a parent under its UID, even one whose person is not listed; a
        // later row with the same UID replaces it.
        parents[row->uid] = {row->recordId, row->property};
        const auto found = PersonsByRowId.find(row->recordId);
        // Values of a person not read from ABPerson are dropped.
        if (found == PersonsByRowId.end()) return;
        DBITEM_AdrBFriend& person = *found->second;
        switch (row->property) {
            case kPropertyPhone: {
                const std::wstring phone = WithoutNoBreakSpaces(row->value);
                // The first phone read becomes the primary one; Phones and PhoneLabels grow
                // together, so a phone and its label share an index.
                if (person.PrimaryPhone.empty()) person.PrimaryPhone = phone;
                person.Phones.push_back(phone);
                person.PhoneLabels.push_back(labelOf(*row));
                break;
            }
            case kPropertyEmail:
                // The first e-mail read is the primary one; every e-mail is kept with its label.
                if (person.Email.empty()) person.Email = row->value;
                person.Emails.push_back({labelOf(*row), row->value});
                break;
            // Only the last web address read is kept.
            case kPropertyUrl: person.Url = row->value; break;
            // Any other property, the address among them, is kept by property number and slot.
            default: person.SetMultiValue(row->property, row->slot, row->value); break;
        }
    });
}

// An entry reaches its person only through its parent, so ReadMultiValues must fill `parents`
// first; an entry whose parent or person is unknown is skipped.
void CAddressBookDB::ReadMultiValueEntries(const MultiValueParents& parents) {
    ReadLiveRows(*this, MultiValueEntryMap(), notices_, [&](std::unique_ptr<MultiValueRow> entry) {
        const auto parent = parents.find(entry->uid);
        if (parent == parents.end()) return;
        const auto found = PersonsByRowId.find(parent->second.first);
        if (found != PersonsByRowId.end()) found->second->SetMultiValue(parent->second.second, entry->slot, entry->value);
    });
}

// byNameKey_ is released rather than emptied, so its slot array is freed too.
void CAddressBookDB::Clear() {
    persons_.Clear();
    PersonsByRowId.clear();
    byNameKey_.Release();
    PersonsByPhone.clear();
    CarvedByName.clear();
    PendingDeleted.clear();
}

// Returns 1 on success and 0 when the file does not open; a mode other than 0 reads no persons and
// leaves the lists empty.
int CAddressBookDB::Open(const char* path, int mode) {
    if (mode != 0) {
        if (!CDbSqlite::Open(path, mode)) return 0;
        Clear();
        return 1;
    }
    if (!OpenLive(path)) return 0;
    // The carving passes come after the live read: CarvePersonRows checks its rows against
    // PersonsByRowId, and PlacePendingDeleted checks the search rows against byNameKey_, both
    // filled by OpenLive.
    CarvePersonRows();
    CarveSearchRows();
    // The search rows wait in PendingDeleted until both passes are done, so a search row can be
    // merged into a person found by the first pass.
    PlacePendingDeleted();
    return 1;
}

int CAddressBookDB::OpenLive(const char* path) {
    if (!CDbSqlite::Open(path, 0)) return 0;
    // Cleared only after a successful open, so a failed open leaves the earlier contents.
    Clear();

    ReadLiveRows(*this, PersonMap(), notices_, [this](std::unique_ptr<DBITEM_AdrBFriend> person) {
        CompleteDisplayName(*person);
        // A later row with the same ROWID takes over the map entry, while both stay listed.
        PersonsByRowId[person->RowId] = person.get();
        persons_.AddLive(std::move(person));
    });
    MultiValueParents parents;
    ReadMultiValues(parents);
    // Needs the phones and address slots that ReadMultiValues filled.
    IndexLivePersons();
    ReadMultiValueEntries(parents);
    return 1;
}

// Called before any carved person is listed, so it runs over live persons only; a number that two
// persons share ends up with the later one, since the map entry is overwritten.
void CAddressBookDB::IndexLivePersons() {
    for (BaseItem* item : persons_.Items()) {
        auto* person = static_cast<DBITEM_AdrBFriend*>(item);
        // Add ignores a key already noted, so of two persons with the same key the first one
        // listed stays in the index.
        byNameKey_.Add(*person);
        // Last to first, so that the first number of a person wins within it.
        for (auto phone = person->Phones.rbegin(); phone != person->Phones.rend(); ++phone)
            PersonsByPhone[*phone] = person;
        const auto address = person->MultiValues.find(kPropertyAddress);
        if (person->Address.empty() && address != person->MultiValues.end())
            person->Address = address->second[kAddressSlot];
    }
}

void CAddressBookDB::PlacePendingDeleted() {
    persons_.PlaceDeleted(PendingDeleted, [this](DBITEM_AdrBFriend& person) {
        // byNameKey_ holds the live persons and each search row kept below, so a second copy of a
        // kept row is dropped too.
        if (byNameKey_.Contains(person)) return false;  // a person already listed
        // The same deleted person found by the first pass: its search row
        // adds the phone, e-mail, address and web address the person row
        // lacks, instead of listing the person twice.
        const auto carved = CarvedByName.find(CarvedNameKey(person));
        if (carved != CarvedByName.end()) {
            // The first-pass person gains what the search row adds and its display name is redone;
            // the search row is not listed and is freed when PendingDeleted is cleared.
            CompleteFrom(*carved->second, person);
            CompleteDisplayName(*carved->second);
            return false;
        }
        // A kept row joins PersonsByRowId, replacing any person with the same docid.
        PersonsByRowId[person.RowId] = &person;
        byNameKey_.Add(person);
        return true;
    });
}

// A leading +86 is cut before the lookup, so "+861234" finds the person stored under "1234"; any
// other number must match a stored number exactly.
const DBITEM_AdrBFriend* CAddressBookDB::ContactByNumber(const std::wstring& number) const {
    static const std::wstring kChinaPrefix = L"+86";
    // A number shorter than the prefix compares unequal, so it is looked up unchanged.
    const bool prefixed = number.compare(0, kChinaPrefix.size(), kChinaPrefix) == 0;
    const auto found = PersonsByPhone.find(prefixed ? number.substr(kChinaPrefix.size()) : number);
    return found == PersonsByPhone.end() ? nullptr : found->second;
}
