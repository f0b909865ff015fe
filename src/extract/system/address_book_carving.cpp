// The two carving passes of the contacts extractor. The first looks for
// deleted ABPerson rows; the second for deleted rows of the search table,
// which keeps a person's names, phones, e-mail and address as plain texts
// and often outlives the ABPerson row.
#include <map>
#include <string>
#include <utility>

#include "extract/system/address_book_db.h"

namespace {

// A first word of the search table's phone text longer than this is taken
// for the person's number; shorter ones are country codes or fragments.
constexpr size_t kShortestPhoneWord = 5;

std::wstring FirstWord(const std::wstring& text) { return text.substr(0, text.find(L' ')); }

// The row id of a freed cell is not trustworthy: SQLite writes the free-block
// header over the cell's first bytes, and what the carver reads as the row id
// is often a small number that belongs to some live person. A carved person
// is taken for one already listed only when the row id matches and the
// record says the same.
bool SamePersonRecord(const DBITEM_AdrBFriend& listed, const DBITEM_AdrBFriend& carved) {
    return listed.First == carved.First && listed.Last == carved.Last && listed.Middle == carved.Middle &&
           listed.time == carved.time;
}

}  // namespace

// What a carved person record says, without its row id.
std::wstring RecordKey(const DBITEM_AdrBFriend& person) {
    return person.First + L'\x1F' + person.Last + L'\x1F' + person.Middle + L'\x1F' +
           std::to_wstring(static_cast<int64_t>(person.time));
}

bool CAddressBookDB::AlreadyListed(const KeyIndex<DBITEM_AdrBFriend, std::wstring>& carvedRecords,
                                   const DBITEM_AdrBFriend& person) const {
    const auto live = PersonsByRowId.find(person.RowId);
    if (live != PersonsByRowId.end() && SamePersonRecord(*live->second, person)) return true;
    // A deleted record often lies in the file twice (the freed cell and an
    // older copy left by a page split) under different row ids: the same
    // names and modification time are the same person.
    return carvedRecords.Contains(person);
}

const TableMap<DBITEM_AdrBFriend>& SearchContentMap() {
    using Person = DBITEM_AdrBFriend;
    static const TableMap<Person> map = {
        "ABPersonFullTextSearch_content",
        {
            {"docid", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.RowId = Integer32(v); }},
            {"c0First", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.First = WideText(v); }},
            {"c1Last", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.Last = WideText(v); }},
            {"c6Organization", ColumnUse::kOptional,
             [](Person& p, const StoredValue& v) { p.Organization = WideText(v); }},
            {"c11JobTitle", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.JobTitle = WideText(v); }},
            {"c16Phone", ColumnUse::kOptional,
             [](Person& p, const StoredValue& v) { p.PrimaryPhone = WideText(v); }},
            {"c17Email", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.Email = WideText(v); }},
            {"c18Address", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.Address = WideText(v); }},
            {"c20URL", ColumnUse::kOptional, [](Person& p, const StoredValue& v) { p.Url = WideText(v); }},
        },
    };
    return map;
}

void CAddressBookDB::CarvePersonRows() {
    KeyIndex<DBITEM_AdrBFriend, std::wstring> carvedRecords(RecordKey);
    ReadCarvedRows(*this, PersonMap(), notices_, [&](std::unique_ptr<DBITEM_AdrBFriend> person) {
        CompleteDisplayName(*person);
        // The carver reads live cells too, and may meet a freed copy twice.
        if (AlreadyListed(carvedRecords, *person)) return;
        if (!person->First.empty() || !person->Last.empty())
            CarvedByName.emplace(CarvedNameKey(*person), person.get());
        PersonsByRowId.emplace(person->RowId, person.get());  // a live person keeps its entry
        carvedRecords.Add(persons_.AddFirst(std::move(person)));
    });
}

void CAddressBookDB::CarveSearchRows() {
    ReadCarvedRows(*this, SearchContentMap(), notices_, [&](std::unique_ptr<DBITEM_AdrBFriend> person) {
        const std::wstring firstWord = FirstWord(WithoutNoBreakSpaces(person->PrimaryPhone));
        if (firstWord.size() >= kShortestPhoneWord) person->PrimaryPhone = firstWord;
        CompleteDisplayName(*person);
        PendingDeleted.push_back(std::move(person));
    });
}
