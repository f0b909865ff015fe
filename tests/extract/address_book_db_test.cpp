// The contacts extractor over real address books built from the phone's
// schema: live persons with their multi-values, persons of deleted ABPerson
// rows and of deleted search-table rows, the phone index and the export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "categories/category_registry.h"
#include "categories/record_names.h"
#include "address_book_fixture.h"
#include "extract/system/address_book_db.h"
#include "extract/system/apple_time.h"
#include "platform/text_codec.h"
#include "product_language.h"
#include "recording_export_writer.h"
#include "temp_folder.h"

namespace {

const DBITEM_AdrBFriend& Person(const BaseItem* item) { return dynamic_cast<const DBITEM_AdrBFriend&>(*item); }

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

// Fields joined by commas, ended as an export line.
std::wstring Line(const std::vector<std::wstring>& fields) {
    std::wstring line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? L"," : L"") + fields[i];
    return line + L"\r\n";
}

FixturePerson Named(const std::string& first, const std::string& last, const std::string& nickname = "") {
    FixturePerson person;
    person.first = first;
    person.last = last;
    person.nickname = nickname;
    return person;
}

// One address book for every case: live persons among filler persons, two
// deleted person rows, and two deleted rows of the search table whose
// person rows are gone.
struct AddressBook {
    std::string path;
    int64_t nickname = 0;     // "Nicky", phone 138 0013 8000 with no-break spaces
    int64_t sevenPhones = 0;  // B A, seven phones, e-mail, web address, address
    int64_t noNames = 0;      // one phone, no names
    int64_t phonetic = 0;     // FirstPhonetic "Zhang"
    int64_t dashes = 0;       // phone 138-0000-1111
    int64_t labelled = 0;     // Olivia Jane Brown: labelled numbers and e-mail, company, job title
    int64_t company = 0;      // a company's card: no person name
    int64_t chinese = 0;      // 王 小明
    size_t livePersons = 0;
};

AddressBook BuildAddressBook(const std::string& path) {
    AddressBook built;
    built.path = path;
    AddressBookFixture book(path);
    book.AddFiller(20);

    built.nickname = book.AddPerson(Named("Nicholas", "Smith", "Nicky"));
    book.AddMultiValue(built.nickname, AddressBookFixture::kPhone, 0, "138\u00A00013\u00A08000");
    book.AddSearchRow(built.nickname, {"Nicholas", "Smith", "13800138000 +8613800138000", "", "", ""});
    // Identifiers and entry keys outside the 16 slots come from damaged stores.
    const int64_t dates = book.AddMultiValue(built.nickname, 12, 99, "far slot");
    book.AddMultiValue(built.nickname, 12, -1, "negative slot");
    book.AddMultiValueEntry(dates, 200, "far entry");

    FixturePerson ab = Named("B", "A");
    ab.jobTitle = "Chef";
    built.sevenPhones = book.AddPerson(ab);
    std::string allPhones;
    for (int i = 0; i < 7; ++i) {
        const std::string phone = "1300000000" + std::to_string(i);
        book.AddMultiValue(built.sevenPhones, AddressBookFixture::kPhone, i, phone);
        allPhones += (i ? " " : "") + phone;
    }
    book.AddMultiValue(built.sevenPhones, AddressBookFixture::kEmail, 0, "ab@example.com");
    book.AddMultiValue(built.sevenPhones, AddressBookFixture::kUrl, 0, "https://ab.example");
    book.AddMultiValue(built.sevenPhones, AddressBookFixture::kAddress, 4, "1 Infinite Loop");
    book.AddSearchRow(built.sevenPhones, {"B", "A", allPhones, "ab@example.com", "", ""});

    built.noNames = book.AddPerson(FixturePerson());
    book.AddMultiValue(built.noNames, AddressBookFixture::kPhone, 0, "10086");
    book.AddSearchRow(built.noNames, {"", "", "10086", "", "", ""});

    FixturePerson phonetic = Named("San", "Zhang");
    phonetic.firstPhonetic = "Zhang";
    built.phonetic = book.AddPerson(phonetic);
    book.AddMultiValue(built.phonetic, AddressBookFixture::kPhone, 0, "13700000000");

    built.dashes = book.AddPerson(Named("Dash", "Person"));
    book.AddMultiValue(built.dashes, AddressBookFixture::kPhone, 0, "138-0000-1111");
    book.AddSearchRow(built.dashes, {"Dash", "Person", "138-0000-1111", "", "", ""});

    FixturePerson olivia = Named("Olivia", "Brown");
    olivia.middle = "Jane";
    olivia.organization = "Northwind Traders";
    olivia.jobTitle = "Sales Director";
    built.labelled = book.AddPerson(olivia);
    book.AddMultiValue(built.labelled, AddressBookFixture::kPhone, 0, "13500000001", "_$!<Mobile>!$_");
    book.AddMultiValue(built.labelled, AddressBookFixture::kPhone, 1, "13500000002", "Boat");
    book.AddMultiValue(built.labelled, AddressBookFixture::kPhone, 2, "13500000003");
    book.AddMultiValue(built.labelled, AddressBookFixture::kEmail, 0, "olivia@northwind.example", "_$!<Work>!$_");
    book.AddMultiValue(built.labelled, AddressBookFixture::kEmail, 1, "liv@home.example", "_$!<Home>!$_");

    FixturePerson company;
    company.organization = "Contoso Pharmacy";
    built.company = book.AddPerson(company);
    book.AddMultiValue(built.company, AddressBookFixture::kPhone, 0, "4008108888", "_$!<Main>!$_");

    built.chinese = book.AddPerson(Named("小明", "王"));
    book.AddMultiValue(built.chinese, AddressBookFixture::kPhone, 0, "13600000000", "iPhone");

    book.AddFiller(20);
    FixturePerson deleted = Named("Deleted", "Person");
    deleted.jobTitle = "Engineer";
    deleted.note = "Met at the spring fair";
    deleted.modificationDate = 600000000;
    const int64_t doomedFirst = book.AddPerson(deleted);
    book.AddFiller(20);
    const int64_t doomedSecond = book.AddPerson(Named("Gone", "Away", "Ghost"));
    // Search rows of persons whose person rows were removed long ago.
    book.AddSearchRow(9000, {"Lost", "Friend", "13911112222 +8613911112222", "lost@example.com", "2 Hidden Road",
                             "https://lost.example"});
    book.AddFiller(20);
    book.AddSearchRow(9001, {"Short", "Word", "+1 555 0100 7788", "", "", ""});
    book.AddFiller(20);

    book.DeletePerson(doomedFirst);
    book.DeletePerson(doomedSecond);
    book.DeleteSearchRow(9000);
    book.DeleteSearchRow(9001);
    built.livePersons = 100 + 8;
    return built;
}

class AddressBookDB : public ::testing::Test {
protected:
    void SetUp() override {
        UseProductLanguage();
        book = BuildAddressBook(folder.Sub("AddressBook.sqlitedb"));
        ASSERT_EQ(contacts.Open(book.path.c_str(), 0), 1);
        contacts.Close();
    }

    const DBITEM_AdrBFriend* ByRowId(int64_t rowId) const {
        for (const BaseItem* item : contacts.Results())
            if (!item->deleted && Person(item).RowId == rowId) return &Person(item);
        return nullptr;
    }

    TempFolder folder;
    AddressBook book;
    CAddressBookDB contacts;
};

TEST_F(AddressBookDB, ListsCarvedPersonsFirstThenTheLiveOnesInRowOrder) {
    const ItemList& persons = contacts.Results();
    ASSERT_EQ(persons.size(), book.livePersons + 4);

    // The deleted search rows first, then the deleted person rows; the
    // carver found every live row too, and none of them is listed twice.
    std::set<std::string> searchRows, personRows;
    for (size_t i = 0; i < 2; ++i) searchRows.insert(Utf8(Person(persons[i]).DisplayName));
    for (size_t i = 2; i < 4; ++i) personRows.insert(Utf8(Person(persons[i]).DisplayName));
    EXPECT_EQ(searchRows, (std::set<std::string>{"Lost Friend", "Short Word"}));
    EXPECT_EQ(personRows, (std::set<std::string>{"Deleted Person", "Ghost"}));
    int32_t previousRowId = 0;
    for (size_t i = 0; i < persons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(persons[i]->deleted, i < 4 ? 1 : 0);
        if (i < 4) continue;
        EXPECT_GT(Person(persons[i]).RowId, previousRowId);
        previousRowId = Person(persons[i]).RowId;
    }
}

TEST_F(AddressBookDB, ReadsTheFieldsOfCarvedPersons) {
    const ItemList& persons = contacts.Results();
    auto find = [&](const std::wstring& name) -> const DBITEM_AdrBFriend* {
        for (size_t i = 0; i < 4 && i < persons.size(); ++i)
            if (Person(persons[i]).DisplayName == name) return &Person(persons[i]);
        return nullptr;
    };
    const DBITEM_AdrBFriend* deleted = find(L"Deleted Person");
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->First, L"Deleted");
    EXPECT_EQ(deleted->JobTitle, L"Engineer");
    EXPECT_EQ(deleted->Note, L"Met at the spring fair");
    EXPECT_EQ(deleted->time, 600000000.0 + 978307200.0);  // stored as seconds since 2001
    ASSERT_NE(find(L"Ghost"), nullptr);
    EXPECT_EQ(find(L"Ghost")->First, L"Gone");

    // The search table keeps the contact details the person row did not.
    const DBITEM_AdrBFriend* lost = find(L"Lost Friend");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->PrimaryPhone, L"13911112222");  // the first word, being long enough
    EXPECT_EQ(lost->Email, L"lost@example.com");
    EXPECT_EQ(lost->Address, L"2 Hidden Road");
    EXPECT_EQ(lost->Url, L"https://lost.example");
    ASSERT_NE(find(L"Short Word"), nullptr);
    EXPECT_EQ(find(L"Short Word")->PrimaryPhone, L"+1 555 0100 7788");  // "+1" is too short to be the number
}

TEST_F(AddressBookDB, DisplayNameRule) {
    // Names in the order and spacing of their script; a company's card is
    // named by the company. A person without either keeps an empty name and
    // is shown under the language's text for an unknown contact.
    struct Case {
        int64_t AddressBook::*rowId;
        std::wstring stored;
        std::wstring shown;
    } const cases[] = {
        {&AddressBook::nickname, L"Nicky", L"Nicky"},
        {&AddressBook::sevenPhones, L"B A", L"B A"},
        {&AddressBook::labelled, L"Olivia Jane Brown", L"Olivia Jane Brown"},
        {&AddressBook::company, L"Contoso Pharmacy", L"Contoso Pharmacy"},
        {&AddressBook::chinese, L"王小明", L"王小明"},
        {&AddressBook::noNames, L"", L"未知联系人"},
    };
    for (const Case& c : cases) {
        const DBITEM_AdrBFriend* person = ByRowId(book.*c.rowId);
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->GetDisplayName(), c.stored);
        EXPECT_EQ(RecordName(*person), c.shown);
        EXPECT_EQ(person->title, &person->DisplayName);
    }
}

TEST_F(AddressBookDB, PhoneIndexLookups) {
    struct Case {
        const wchar_t* number;
        int64_t AddressBook::*owner;  // null: nobody
    } const cases[] = {
        {L"13800138000", &AddressBook::nickname},  // stored with no-break spaces
        {L"+8613800138000", &AddressBook::nickname},
        {L"138 0013 8000", nullptr},  // ordinary blanks are not removed
        {L"138-0000-1111", &AddressBook::dashes},
        {L"13800001111", nullptr},
        {L"13000000006", &AddressBook::sevenPhones},
        {L"10086", &AddressBook::noNames},
        {L"13700000000", &AddressBook::phonetic},
        {L"13911112222", nullptr},  // a deleted person is never a lookup result
        {L"+86", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.number));
        const DBITEM_AdrBFriend* found = contacts.ContactByNumber(c.number);
        if (!c.owner) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->RowId, book.*c.owner);
        EXPECT_EQ(found->deleted, 0);
    }
}

TEST_F(AddressBookDB, PhoneticNameStaysANameAndMultiValuesStayInTheirSlots) {
    const DBITEM_AdrBFriend* phonetic = ByRowId(book.phonetic);
    ASSERT_NE(phonetic, nullptr);
    // A phonetic name is never taken for a phone number.
    EXPECT_EQ(phonetic->FirstPhonetic, L"Zhang");
    EXPECT_EQ(phonetic->PrimaryPhone, L"13700000000");
    EXPECT_EQ(phonetic->Phones, std::vector<std::wstring>{L"13700000000"});

    const DBITEM_AdrBFriend* nickname = ByRowId(book.nickname);
    ASSERT_NE(nickname, nullptr);
    EXPECT_EQ(nickname->PrimaryPhone, L"13800138000");
    // Slots 99, -1 and 200 do not exist: those values are dropped.
    EXPECT_EQ(nickname->MultiValues.count(12), 0u);

    const DBITEM_AdrBFriend* ab = ByRowId(book.sevenPhones);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->Address, L"1 Infinite Loop");
}

TEST_F(AddressBookDB, NumbersAndAddressesKeepTheirLabelsAndCompaniesTheirCards) {
    const DBITEM_AdrBFriend* olivia = ByRowId(book.labelled);
    ASSERT_NE(olivia, nullptr);
    EXPECT_EQ(olivia->Phones, (std::vector<std::wstring>{L"13500000001", L"13500000002", L"13500000003"}));
    EXPECT_EQ(olivia->PhoneLabels, (std::vector<std::wstring>{L"_$!<Mobile>!$_", L"Boat", L""}));
    ASSERT_EQ(olivia->Emails.size(), 2u);
    EXPECT_EQ(olivia->Emails[0].label, L"_$!<Work>!$_");
    EXPECT_EQ(olivia->Emails[1].value, L"liv@home.example");
    EXPECT_EQ(olivia->Email, L"olivia@northwind.example");  // the first one, for the export
    EXPECT_EQ(olivia->Organization, L"Northwind Traders");
    EXPECT_EQ(olivia->JobTitle, L"Sales Director");

    const DBITEM_AdrBFriend* company = ByRowId(book.company);
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->PhoneLabels, std::vector<std::wstring>{L"_$!<Main>!$_"});
    // Calls and messages from the company's number carry its name.
    EXPECT_EQ(contacts.ContactByNumber(L"4008108888"), company);
    EXPECT_EQ(ByRowId(book.chinese)->PhoneLabels, std::vector<std::wstring>{L"iPhone"});
}

TEST_F(AddressBookDB, ExportLines) {
    std::vector<BaseItem*> selected;
    for (int64_t rowId : {book.sevenPhones, book.noNames})
        selected.push_back(const_cast<DBITEM_AdrBFriend*>(ByRowId(rowId)));
    for (BaseItem* item : contacts.Results())
        if (Person(item).DisplayName == L"Deleted Person") selected.push_back(item);
    ASSERT_EQ(selected.size(), 3u);
    ASSERT_TRUE(std::find(selected.begin(), selected.end(), nullptr) == selected.end());

    RecordingExportWriter writer;
    Category(kCategoryContacts).extraction->exportRows(writer, selected);
    EXPECT_EQ(writer.begun, 3);
    EXPECT_EQ(writer.header,
              L"姓名,手机,电话2,电话3,电话4,电话5,电话6,邮箱,其他邮箱,即时通讯,网址,公司,部门,职位,生日,地址\r\n");
    const std::vector<std::wstring> expected = {
        // Phones 1 to 5 follow the primary one; the seventh is not exported.
        Line({L"B A", L"13000000000", L"13000000001", L"13000000002", L"13000000003", L"13000000004",
              L"13000000005", L"ab@example.com", L"", L"", L"https://ab.example", L"", L"", L"Chef", L"",
              L"1 Infinite Loop"}),
        Line({L"未知联系人", L"10086", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L""}),
        Line({L"Deleted Person", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"Engineer", L"",
              L""}),
    };
    EXPECT_EQ(writer.Texts(), expected);
    ASSERT_EQ(writer.rows.size(), 3u);
    EXPECT_FALSE(writer.rows[0].deleted);
    EXPECT_TRUE(writer.rows[2].deleted);
    EXPECT_EQ(writer.rows[0].mode, kExportRowBoth);
}

TEST(AddressBookDBFailures, MissingOrForeignFilesGiveNoPersons) {
    UseProductLanguage();
    TempFolder folder;
    const std::string garbage = folder.Sub("garbage.sqlitedb");
    {
        std::string bytes;
        for (int i = 0; i < 3000; ++i) bytes += "\"quoted\", text; DROP TABLE ABPerson; ";
        FILE* file = std::fopen(garbage.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    CAddressBookDB missing;
    EXPECT_EQ(missing.Open(folder.Sub("none.sqlitedb").c_str(), 0), 0);
    EXPECT_TRUE(missing.Results().empty());
    EXPECT_EQ(missing.ContactByNumber(L"10086"), nullptr);

    CAddressBookDB foreign;
    foreign.Open(garbage.c_str(), 0);
    foreign.Close();
    EXPECT_TRUE(foreign.Results().empty());
}

}  // namespace

namespace {

// The address book counts from 2001 like the other stores: a date of 2024
// or later must not read as a Unix time of the 1990s.
TEST(ContactDates, CountFromTwoThousandOne) {
    const std::pair<int64_t, double> cases[] = {
        {0, 0.0},                       // no date stored
        {500000000, 1478307200.0},      // 2016-11-05 00:53:20 UTC
        {725846400, 1704153600.0},      // 2024-01-02 00:00:00 UTC
        {788918400, 1767225600.0},      // 2026-01-01 00:00:00 UTC
    };
    for (const auto& [stored, unix] : cases) EXPECT_EQ(ContactDateToUnixTime(stored), unix) << stored;
}

}  // namespace
