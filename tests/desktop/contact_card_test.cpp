// The contact card on real widgets, filled from a real address book: names
// in the order of their script, each number beside the label the phone
// keeps for it, job title and company, a company's own card, and a deleted
// person whose number lost its label.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <QLabel>

#include "address_book_fixture.h"
#include "desktop/support/desktop_fixture.h"
#include "extract/product_language.h"
#include "extract/system/address_book_db.h"
#include "model/category_id.h"
#include "config/language_text.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/xmsg_list.h"

namespace {

std::wstring T(const wchar_t* key) { return LanguageText(key); }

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
            const int64_t western = book.AddPerson(olivia);
            book.AddMultiValue(western, AddressBookFixture::kPhone, 0, "+1 415 555 0100", "iPhone");
            book.AddMultiValue(western, AddressBookFixture::kPhone, 1, "+1 415 555 0199", "_$!<Work>!$_");
            book.AddMultiValue(western, AddressBookFixture::kPhone, 2, "+1 415 555 0142", "Boat");
            book.AddMultiValue(western, AddressBookFixture::kEmail, 0, "olivia@northwind.example", "Club");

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

    // Selects the person listed under `name`; the card on the right.
    ui::Controls CardOf(const std::wstring& name) {
        CXMsgList& list = *view_->Partners();
        for (int row = 0; row < list.Count(); ++row) {
            if (list.Row(row).Text("IText_id_addr") != name) continue;
            list.Select(row);
            return view_->Items()->Row(0);
        }
        ADD_FAILURE() << "no row for the name";
        return view_->Items()->Row(0);
    }

    DesktopSession session_;
    CAddressBookDB contacts_;
    std::unique_ptr<QWidget> window_;
    CHistoryRecUI* view_ = nullptr;
};

TEST_P(ContactCardTest, ShowsNamesLabelsJobAndCompany) {
    struct Case {
        std::wstring listed;  // the list row and the card's head
        std::wstring name;    // the card's name line
        std::wstring company;
        std::wstring job;
        std::wstring labels;
        std::wstring numbers;
    } const cases[] = {
        {L"Olivia Brown", L"Olivia Brown", L"Northwind Traders", L"Sales Director",
         L"iPhone\n" + T(L"LabelWork") + L"\nBoat", L"+1 415 555 0100\n+1 415 555 0199\n+1 415 555 0142"},
        {L"Contoso Pharmacy", L"Contoso Pharmacy", L"Contoso Pharmacy", L"", T(L"LabelMain"), L"400 810 8888"},
        {L"王小明", L"王小明", L"", L"", T(L"LabelMobile"), L"138 0013 8000"},
        // Carved from the search table: the number is there, its label not.
        {L"Deleted Friend", L"Deleted Friend", L"", L"", L"", L"13911112222"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GetParam()) + " " + QString::fromStdWString(c.listed).toStdString());
        const ui::Controls card = CardOf(c.listed);
        EXPECT_EQ(card.Text("IText_id"), c.listed);
        EXPECT_EQ(card.Text("edit1"), T(L"Start"));
        EXPECT_EQ(card.Text("val_name"), c.name);
        EXPECT_EQ(card.Text("lorg"), T(L"ContactOrganization"));
        EXPECT_EQ(card.Text("val_org"), c.company);
        EXPECT_EQ(card.Text("ljob"), T(L"ContactJobTitle"));
        EXPECT_EQ(card.Text("val_job"), c.job);
        EXPECT_EQ(card.Text("phone"), c.labels);
        EXPECT_EQ(card.Text("val_phone"), c.numbers);
        // Each label stands on the line of its number.
        const auto* labels = card.FindAs<QLabel>("phone");
        const auto* numbers = card.FindAs<QLabel>("val_phone");
        ASSERT_TRUE(labels && numbers);
        EXPECT_EQ(labels->geometry().top(), numbers->geometry().top());
        if (!c.labels.empty()) {
            EXPECT_EQ(labels->sizeHint().height(), numbers->sizeHint().height());
        }
    }
    EXPECT_EQ(CardOf(L"Olivia Brown").Text("val_mail"), L"olivia@northwind.example");
    EXPECT_EQ(CardOf(L"Olivia Brown").Text("mail"), L"Club");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ContactCardTest, testing::Values("CN", "EN"));

}  // namespace
