// The two carving passes of the contacts extractor. The first looks for
// deleted ABPerson rows; the second for deleted rows of the search table,
// which keeps a person's names, phones, e-mail and address as plain texts
// and often outlives the ABPerson row.
#include <map>
#include <set>
#include <string>
#include <utility>

#include "carver/carve_deleted_rows.h"
#include "extract/carve_layouts.h"
#include "extract/system/address_book_db.h"
#include "extract/system/apple_time.h"
#include "extract/system/carved_value_read.h"

namespace {

constexpr int kPersonSchema = 22;
constexpr size_t kPersonValues = 47;
constexpr int kSearchSchema = 7;
constexpr size_t kSearchValues = 26;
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

bool CAddressBookDB::AlreadyListed(const std::set<std::wstring>& carvedRecords,
                                   const DBITEM_AdrBFriend& person) const {
    const auto live = PersonsByRowId.find(person.RowId);
    if (live != PersonsByRowId.end() && SamePersonRecord(*live->second, person)) return true;
    // A deleted record often lies in the file twice (the freed cell and an
    // older copy left by a page split) under different row ids: the same
    // names and modification time are the same person.
    return carvedRecords.count(RecordKey(person)) != 0;
}

void CAddressBookDB::CarvePersonRows() {
    std::set<std::wstring> carvedRecords;
    auto takeRow = [&](const CarvedRow& row) {
        if (row.values.size() != kPersonValues) return;
        const int32_t rowId = static_cast<int32_t>(ParseLeadingInteger(row.values[0].text()));
        auto person = std::make_unique<DBITEM_AdrBFriend>();
        person->deleted = 1;
        person->RowId = rowId;
        person->First = CarvedWide(row.values[1]);
        person->Last = CarvedWide(row.values[2]);
        person->Middle = CarvedWide(row.values[3]);
        person->PrimaryPhone = CarvedWide(row.values[4]);
        person->MiddlePhonetic = CarvedWide(row.values[5]);
        person->LastPhonetic = CarvedWide(row.values[6]);
        person->Note = CarvedWide(row.values[9]);
        person->Birthday = CarvedWide(row.values[11]);
        person->JobTitle = CarvedWide(row.values[12]);
        person->DisplayName = CarvedWide(row.values[13]);
        CompleteDisplayName(*person);
        person->time = ContactDateToUnixTime(ParseLeadingInteger(row.values[19].text()));
        // The carver reads live cells too, and may meet a freed copy twice.
        if (AlreadyListed(carvedRecords, *person)) return;
        carvedRecords.insert(RecordKey(*person));
        if (!person->First.empty() || !person->Last.empty())
            CarvedByName.emplace(CarvedNameKey(*person), person.get());
        PersonsByRowId.emplace(rowId, person.get());  // a live person keeps its entry
        PutFirst(std::move(person));
    };
    CarveLayoutRows(path(), kPersonSchema, CarveRequest{}, [&](const CarvedRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) takeRow(rows[i]);
    });
}

void CAddressBookDB::CarveSearchRows() {
    auto takeRow = [&](const CarvedRow& row) {
        if (row.values.size() != kSearchValues) return;
        auto person = std::make_unique<DBITEM_AdrBFriend>();
        person->deleted = 1;
        person->RowId = CarvedInt32(row.values[0]);
        person->First = CarvedWide(row.values[1]);
        person->Last = CarvedWide(row.values[2]);
        person->PrimaryPhone = CarvedWide(row.values[17]);
        const std::wstring firstWord = FirstWord(WithoutNoBreakSpaces(person->PrimaryPhone));
        if (firstWord.size() >= kShortestPhoneWord) person->PrimaryPhone = firstWord;
        person->Email = CarvedWide(row.values[18]);
        person->Address = CarvedWide(row.values[19]);
        person->Url = CarvedWide(row.values[21]);
        CompleteDisplayName(*person);
        PendingDeleted.push_back(std::move(person));
    };
    CarveLayoutRows(path(), kSearchSchema, CarveRequest{}, [&](const CarvedRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) takeRow(rows[i]);
    });
}
