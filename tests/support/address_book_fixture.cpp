/*
 * Fills an address book database through AppDatabase with the real schema: persons, their
 * multi-values with shared labels, multi-value entries and search rows, plus filler persons and
 * deletions by row id. Counters for persons and multi-values give each row a distinct sort text
 * and guid, so rows made by one fixture are told apart by those values.
 */
#include "address_book_fixture.h"

#include <stdexcept>

#include "fixture_guid.h"

namespace {

// Empty text becomes NULL in the column, not an empty string.
FixtureValue TextOrNull(const std::string& text) {
    return text.empty() ? FixtureValue(nullptr) : FixtureValue(text);
}

}  // namespace

AddressBookFixture::AddressBookFixture(const std::string& path, const AppDatabaseOptions& options)
    : db_(path, "AddressBook.sql", options) {}

int64_t AddressBookFixture::AddPerson(const FixturePerson& person) {
    // The count before the increment numbers this person, 0 for the first, and goes into the sort
    // text and the guid.
    const int number = persons_++;
    // Kind 0, a sort text and dates of four bytes: what the carver asks of
    // a person row, and what the phone writes.
    const std::string sortText = person.last + " " + person.first + " " + std::to_string(number);
    return db_.Insert("ABPerson",
                      {"First", "Last", "Middle", "Nickname", "Organization", "FirstPhonetic", "JobTitle", "Note",
                       "Kind", "LastSort", "FirstSort", "CreationDate", "ModificationDate", "StoreID",
                       "ExternalRepresentation", "guid"},
                      {TextOrNull(person.first), TextOrNull(person.last), TextOrNull(person.middle),
                       TextOrNull(person.nickname), TextOrNull(person.organization),
                       TextOrNull(person.firstPhonetic), TextOrNull(person.jobTitle), TextOrNull(person.note),
                       int64_t{0}, sortText, sortText, int64_t{500000000}, person.modificationDate, int64_t{0},
                       std::vector<uint8_t>(96, static_cast<uint8_t>('v')), FixtureGuid('P', number)});
}

int64_t AddressBookFixture::AddMultiValue(int64_t personRowId, int64_t property, int64_t identifier,
                                          const std::string& value, const std::string& label) {
    FixtureValue labelId(nullptr);
    if (!label.empty()) {
        auto known = labels_.find(label);
        // A label text not seen before is inserted once and its row id kept; later uses of the
        // same text reuse that id.
        if (known == labels_.end()) known = labels_.emplace(label, db_.Insert("ABMultiValueLabel", {"value"}, {label})).first;
        labelId = known->second;
    }
    return db_.Insert("ABMultiValue", {"record_id", "property", "identifier", "label", "value", "guid"},
                      {personRowId, property, identifier, labelId, TextOrNull(value),
                       FixtureGuid('V', multiValues_++)});
}

void AddressBookFixture::AddMultiValueEntry(int64_t multiValueUid, int64_t key, const std::string& value) {
    db_.Insert("ABMultiValueEntry", {"parent_id", "key", "value"}, {multiValueUid, key, value});
}

void AddressBookFixture::AddSearchRow(int64_t personRowId, const FixtureSearchRow& row) {
    db_.Insert("ABPersonFullTextSearch", {"docid", "First", "Last", "Phone", "Email", "Address", "URL"},
               {personRowId, TextOrNull(row.first), TextOrNull(row.last), row.phone, TextOrNull(row.email),
                TextOrNull(row.address), TextOrNull(row.url)});
}

void AddressBookFixture::AddFiller(int count) {
    // All filler rows go in one transaction, so many persons are written with a single commit.
    db_.Exec("BEGIN;");
    for (int i = 0; i < count; ++i) {
        FixturePerson person;
        // The name is built from persons_ before AddPerson raises it, so "Filler5" is also person
        // number 5.
        person.first = "Filler" + std::to_string(persons_);
        person.last = "Person";
        // 1000000 plus the count keeps seven digits for the first 9000000 persons: person 0 gets
        // 15591000000.
        const std::string phone = "1559" + std::to_string(1000000 + persons_);
        const int64_t rowId = AddPerson(person);
        AddMultiValue(rowId, kPhone, 0, phone);
        AddSearchRow(rowId, {person.first, person.last, phone, "", "", ""});
    }
    db_.Exec("COMMIT;");
}

void AddressBookFixture::DeletePerson(int64_t rowId) {
    // Exactly one row must go; a missing row id throws.
    if (db_.Delete("ABPerson", "ROWID = " + std::to_string(rowId)) != 1)
        throw std::runtime_error("no person " + std::to_string(rowId));
}

void AddressBookFixture::DeleteSearchRow(int64_t personRowId) {
    if (db_.Delete("ABPersonFullTextSearch", "docid = " + std::to_string(personRowId)) != 1)
        throw std::runtime_error("no search row " + std::to_string(personRowId));
}
