// The contact card on real widgets, filled from a real address book: names
// in the order of their script, each number beside the label the phone
// keeps for it, job title and company, a company's own card, a person with
// nothing but a name, one with nothing but a number, and a deleted person
// whose number lost its label. A card shows the fields it has values for
// and nothing else.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QLabel>

#include "address_book_fixture.h"
#include "desktop/support/desktop_fixture.h"
#include "desktop/support/window_driver.h"
#include "extract/product_language.h"
#include "extract/system/address_book_db.h"
#include "model/category_id.h"
#include "config/language_text.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/xmsg_list.h"

namespace {

std::wstring T(const wchar_t* key) { return LanguageText(key); }

// Related names ("mother", "partner") of an address-book person.
constexpr int64_t kRelatedNames = 23;

// The card's field controls: labels and headings beside or above their values.
const char* const kFieldControls[] = {"edit1",  "val_name", "lorg",   "val_org",    "ljob",    "val_job",
                                      "lphone", "phone",    "val_phone", "lmail",   "mail",    "val_mail",
                                      "lurl",   "val_url",  "laddr",  "val_addr",   "lfamily", "val_family",
                                      "remarks", "val_remarks", "val_nodetails"};
// Each label or heading and the value it stands for.
const std::pair<const char*, const char*> kLabelOfValue[] = {
    {"edit1", "val_name"}, {"lorg", "val_org"},    {"ljob", "val_job"},         {"lphone", "val_phone"},
    {"phone", "val_phone"}, {"lmail", "val_mail"}, {"mail", "val_mail"},        {"lurl", "val_url"},
    {"laddr", "val_addr"}, {"lfamily", "val_family"}, {"remarks", "val_remarks"},
};

// The height the row's layout asks for at its width.
int WantedHeight(const QWidget& row) {
    return row.hasHeightForWidth() ? row.heightForWidth(row.width()) : row.sizeHint().height();
}

std::vector<std::string> ShownFields(const ui::Controls& card) {
    std::vector<std::string> shown;
    for (const char* control : kFieldControls)
        if (card.Find(control) && card.Find(control)->isVisibleTo(card.Root())) shown.push_back(control);
    return shown;
}

class ContactCardTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        UseProductLanguage(GetParam());
        const std::string path = session_.Sub("AddressBook.sqlitedb");
        {
            AddressBookFixture book(path);
            book.AddFiller(10);
            FixturePerson olivia;
            olivia.first = "Olivia";
            olivia.last = "Brown";
            olivia.organization = "Northwind Traders";
            olivia.jobTitle = "Sales Director";
            olivia.note = "Met at the trade fair";
            const int64_t western = book.AddPerson(olivia);
            book.AddMultiValue(western, AddressBookFixture::kPhone, 0, "+1 415 555 0100", "iPhone");
            book.AddMultiValue(western, AddressBookFixture::kPhone, 1, "+1 415 555 0199", "_$!<Work>!$_");
            book.AddMultiValue(western, AddressBookFixture::kPhone, 2, "+1 415 555 0142", "Boat");
            book.AddMultiValue(western, AddressBookFixture::kEmail, 0, "olivia@northwind.example", "Club");
            book.AddMultiValue(western, AddressBookFixture::kUrl, 0, "https://northwind.example", "_$!<HomePage>!$_");
            book.AddMultiValue(western, AddressBookFixture::kAddress, 4, "1 Harbour Road, Seattle");
            book.AddMultiValue(western, kRelatedNames, 0, "Emma Brown", "_$!<Mother>!$_");

            FixturePerson nameOnly;
            nameOnly.first = "Ada";
            nameOnly.last = "Lovelace";
            book.AddPerson(nameOnly);

            FixturePerson companyOnly;
            companyOnly.organization = "Fabrikam";
            book.AddPerson(companyOnly);

            book.AddMultiValue(book.AddPerson(FixturePerson()), AddressBookFixture::kPhone, 0, "10086",
                               "_$!<Mobile>!$_");

            FixturePerson company;
            company.organization = "Contoso Pharmacy";
            book.AddMultiValue(book.AddPerson(company), AddressBookFixture::kPhone, 0, "400 810 8888",
                               "_$!<Main>!$_");

            FixturePerson wang;
            wang.first = "小明";
            wang.last = "王";
            book.AddMultiValue(book.AddPerson(wang), AddressBookFixture::kPhone, 0, "138 0013 8000",
                               "_$!<Mobile>!$_");
            book.AddFiller(10);
            FixturePerson gone;
            gone.first = "Deleted";
            gone.last = "Friend";
            const int64_t doomed = book.AddPerson(gone);
            book.AddSearchRow(doomed, {"Deleted", "Friend", "13911112222", "", "", ""});
            book.AddFiller(10);
            book.DeletePerson(doomed);
            book.DeleteSearchRow(doomed);
        }
        ASSERT_EQ(contacts_.Open(path.c_str(), 0), 1);
        window_ = std::make_unique<QWidget>();
        window_->resize(1100, 720);
        view_ = new CHistoryRecUI(window_.get());
        view_->resize(window_->size());
        window_->show();
        view_->ShowRecords(kCategoryContacts, contacts_.Results());
    }

    // Selects the person listed under `name` with `line` beneath it; the
    // card on the right.
    ui::Controls CardOf(const std::wstring& name, const std::wstring& line) {
        CXMsgList& list = *view_->Partners();
        for (int row = 0; row < list.Count(); ++row) {
            const ui::Controls listed = list.Row(row);
            if (listed.Text("IText_id_addr") != name || listed.Text("IText_lastmsg_addr") != line) continue;
            list.Select(row);
            // The card's layout settles in the event loop, as on screen.
            const ui::Controls card = view_->Items()->Row(0);
            testing_ui::WaitUntil([&] { return card.Root()->height() == WantedHeight(*card.Root()); }, 5000);
            return card;
        }
        ADD_FAILURE() << "no row for the name and line";
        return view_->Items()->Row(0);
    }

    DesktopSession session_;
    CAddressBookDB contacts_;
    std::unique_ptr<QWidget> window_;
    CHistoryRecUI* view_ = nullptr;
};

TEST_P(ContactCardTest, ShowsOnlyTheFieldsWithValues) {
    const std::vector<std::string> allFields = {
        "edit1", "val_name", "lorg", "val_org", "ljob", "val_job", "lphone", "phone", "val_phone", "lmail",
        "mail", "val_mail", "lurl", "val_url", "laddr", "val_addr", "lfamily", "val_family", "remarks", "val_remarks"};
    struct Case {
        std::wstring listed;  // the list row and the card's head
        std::wstring line;    // the list row's line under the name
        std::vector<std::string> shown;
        std::wstring name;    // the card's name line
        std::wstring company;
        std::wstring job;
        std::wstring labels;
        std::wstring numbers;
    } const cases[] = {
        {L"Olivia Brown", L"+1 415 555 0100", allFields, L"Olivia Brown", L"Northwind Traders", L"Sales Director",
         L"iPhone\n" + T(L"LabelWork") + L"\nBoat", L"+1 415 555 0100\n+1 415 555 0199\n+1 415 555 0142"},
        {L"王小明", L"138 0013 8000", {"edit1", "val_name", "lphone", "phone", "val_phone"}, L"王小明", L"", L"",
         T(L"LabelMobile"), L"138 0013 8000"},
        {L"Ada Lovelace", L"", {"edit1", "val_name", "val_nodetails"}, L"Ada Lovelace", L"", L"", L"", L""},
        // A company's card: its name is the company's, not a person's.
        {L"Fabrikam", L"", {"lorg", "val_org"}, L"", L"Fabrikam", L"", L"", L""},
        {L"Contoso Pharmacy", L"400 810 8888", {"lorg", "val_org", "lphone", "phone", "val_phone"}, L"",
         L"Contoso Pharmacy", L"", T(L"LabelMain"), L"400 810 8888"},
        {T(L"UnknownContacts"), L"10086", {"lphone", "phone", "val_phone"}, L"", L"", L"", T(L"LabelMobile"),
         L"10086"},
        // Carved from the search table: the number is there, its label not.
        {L"Deleted Friend", L"13911112222", {"edit1", "val_name", "lphone", "val_phone"}, L"Deleted Friend", L"",
         L"", L"", L"13911112222"},
    };
    int fullHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GetParam()) + " " + QString::fromStdWString(c.listed).toStdString());
        const ui::Controls card = CardOf(c.listed, c.line);
        EXPECT_EQ(card.Text("IText_id"), c.listed);
        EXPECT_EQ(ShownFields(card), c.shown);
        EXPECT_EQ(card.Text("val_name"), c.name);
        EXPECT_EQ(card.Text("val_org"), c.company);
        EXPECT_EQ(card.Text("val_job"), c.job);
        EXPECT_EQ(card.Text("phone"), c.labels);
        EXPECT_EQ(card.Text("val_phone"), c.numbers);
        // The label texts stay as they are; none stands beside an empty value.
        EXPECT_EQ(card.Text("edit1"), T(L"Start"));
        EXPECT_EQ(card.Text("lorg"), T(L"ContactOrganization"));
        for (const auto& [label, value] : kLabelOfValue) {
            if (card.Find(label)->isVisibleTo(card.Root())) {
                EXPECT_FALSE(card.Text(value).empty()) << label;
            }
        }
        const bool nameOnly = c.shown.back() == "val_nodetails";
        EXPECT_EQ(card.Text("val_nodetails"), nameOnly ? T(L"ContactNoDetails") : L"");
        // Each label stands on the line of its number.
        const auto* labels = card.FindAs<QLabel>("phone");
        const auto* numbers = card.FindAs<QLabel>("val_phone");
        ASSERT_TRUE(labels && numbers);
        if (!c.labels.empty()) {
            EXPECT_EQ(labels->geometry().top(), numbers->geometry().top());
            EXPECT_EQ(labels->sizeHint().height(), numbers->sizeHint().height());
        }
        // The card is as tall as what it shows: no blank gaps.
        QWidget* row = card.Root();
        EXPECT_EQ(row->height(), WantedHeight(*row));
        if (c.shown == allFields) fullHeight = row->height();
        if (nameOnly) {
            EXPECT_LT(row->height() * 2, fullHeight);
        }
    }
    EXPECT_EQ(CardOf(L"Olivia Brown", L"+1 415 555 0100").Text("val_mail"), L"olivia@northwind.example");
    EXPECT_EQ(CardOf(L"Olivia Brown", L"+1 415 555 0100").Text("mail"), L"Club");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ContactCardTest, testing::Values("CN", "EN"));

}  // namespace
