// Row texts of the data view: counts, call durations and locations, and the
// contents of the messages, contacts and calls rows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../extract/product_language.h"
#include "extract/system/address_book_person.h"
#include "extract/system/call_duration_text.h"
#include "extract/system/call_history_record.h"
#include "extract/system/message_records.h"
#include "extract/system/record_time_text.h"
#include "extract/system/voice_memo_record.h"
#include "model/category_id.h"
#include "config/language_text.h"
#include "view/row_content.h"

namespace {

class RowContentTest : public testing::Test {
protected:
    void SetUp() override { UseProductLanguage("CN"); }
    static std::wstring T(const wchar_t* key) { return LanguageText(key); }
};

TEST_F(RowContentTest, CountsAndDurations) {
    EXPECT_EQ(CountText(10, 2), L"[10(2)]");
    EXPECT_EQ(CountText(10, 0), L"[10]");
    struct Case {
        double seconds;
        std::wstring text;
    } cases[] = {
        {0, T(L"NoAnswer")},
        {0.4, T(L"NoAnswer")},
        {-3, T(L"NoAnswer")},
        {59.9, L"59" + T(L"Second")},
        {60, L"1" + T(L"Minute") + L"0" + T(L"Second")},
        {3661, L"1" + T(L"Hour") + L"1" + T(L"Minute") + L"1" + T(L"Second")},
    };
    for (const Case& c : cases) EXPECT_EQ(CallDurationText(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(CallLocationText("RecentsNumberLocationNotFound"), T(L"Unknown"));
}

TEST_F(RowContentTest, ConversationRowAndBubblesBySide) {
    DBITEM_MsgFriend conversation;
    conversation.SetName(L"Anna");
    auto received = std::make_unique<DBITEM_Message>();
    received->Text = "<b>hi</b> & bye";
    received->time = 1000;
    received->sender = &conversation;
    auto sent = std::make_unique<DBITEM_Message>();
    sent->Text = "later";
    sent->time = 2000;
    sent->IsSent = 1;
    sent->deleted = 1;
    sent->sender = &ThisPhoneFriend();
    conversation.deletedCount = 1;
    conversation.AddMessage(std::move(received));
    conversation.AddMessage(std::move(sent));

    const RowContent partner = PartnerRowContent(kCategoryMessages, conversation);
    EXPECT_EQ(partner.layout, "Item_Sms_L.xml");
    EXPECT_EQ(*partner.Text("IText_id_sms"), L"Anna");
    EXPECT_EQ(*partner.Text("IText_lastmsg_sms"), L"later");  // the newest, not the first listed
    EXPECT_EQ(*partner.Text("IText_count"), L"[2(1)]");
    EXPECT_FALSE(partner.deleted);  // one message of it is still live

    const RowContent in = ItemRowContent(kCategoryMessages, *conversation.items.back());
    EXPECT_EQ(in.layout, "Item_Sms.xml");
    EXPECT_EQ(*in.Text("labUserName_sms"), L"Anna");
    // Message text is data: its markup is shown, not obeyed.
    EXPECT_EQ(*in.Text("rhEdit_msg_sms"), L"&lt;b&gt;hi&lt;/b&gt; &amp; bye");
    const RowContent out = ItemRowContent(kCategoryMessages, *conversation.items.front());
    EXPECT_EQ(out.layout, "Item_Sms_chatR.xml");
    EXPECT_EQ(*out.Text("labUserName_sms"), T(L"ThisPhone"));
    EXPECT_TRUE(out.outgoing);
    EXPECT_TRUE(out.deleted);
}

TEST_F(RowContentTest, ContactCardLabelsEachNumberAsStored) {
    DBITEM_AdrBFriend person;
    person.First = L"芳";
    person.Last = L"王";
    person.Organization = L"北京某公司";
    person.Department = L"销售部";
    person.JobTitle = L"经理";
    person.Phones = {L"138 0000 0000", L"010 1234", L"+44 20 7946 0000", L"400 800"};
    person.PhoneLabels = {L"_$!<Mobile>!$_", L"_$!<Work>!$_", L"Boat", L"_$!<HomeFAX>!$_"};
    person.Emails = {{L"_$!<Home>!$_", L"wf@example.com"}, {L"", L"wf@work.example"}};
    CompleteDisplayName(person);
    const RowContent card = ItemRowContent(kCategoryContacts, person);
    EXPECT_EQ(card.layout, "Item_Contact.xml");
    EXPECT_EQ(*card.Text("IText_id"), L"王芳");
    EXPECT_EQ(*card.Text("edit1"), T(L"Start"));
    EXPECT_EQ(*card.Text("val_name"), L"王芳");
    EXPECT_EQ(*card.Text("val_org"), L"北京某公司 / 销售部");
    EXPECT_EQ(*card.Text("val_job"), L"经理");
    // Known labels in the language, the phone's other labels without their
    // markers, the user's own as typed; one line each beside its number.
    EXPECT_EQ(*card.Text("phone"), T(L"LabelMobile") + L"\n" + T(L"LabelWork") + L"\nBoat\nHomeFAX");
    EXPECT_EQ(*card.Text("val_phone"), L"138 0000 0000\n010 1234\n+44 20 7946 0000\n400 800");
    EXPECT_EQ(*card.Text("mail"), T(L"Residence") + L"\n");
    EXPECT_EQ(*card.Text("val_mail"), L"wf@example.com\nwf@work.example");
    EXPECT_EQ(PartnerRowContent(kCategoryContacts, person).layout, "Item_Contact_L.xml");

    // A carved person: a number without the value row that labelled it.
    DBITEM_AdrBFriend carved;
    carved.First = L"Olivia";
    carved.Last = L"Brown";
    carved.PrimaryPhone = L"13911112222";
    carved.deleted = 1;
    CompleteDisplayName(carved);
    const RowContent carvedCard = ItemRowContent(kCategoryContacts, carved);
    EXPECT_EQ(*carvedCard.Text("IText_id"), L"Olivia Brown");
    EXPECT_EQ(*carvedCard.Text("phone"), L"");
    EXPECT_EQ(*carvedCard.Text("val_phone"), L"13911112222");
    EXPECT_TRUE(carvedCard.deleted);

    // A company's card goes by the company.
    DBITEM_AdrBFriend company;
    company.Organization = L"Contoso Pharmacy";
    CompleteDisplayName(company);
    EXPECT_EQ(*ItemRowContent(kCategoryContacts, company).Text("IText_id"), L"Contoso Pharmacy");
    EXPECT_EQ(*PartnerRowContent(kCategoryContacts, company).Text("IText_id_addr"), L"Contoso Pharmacy");
}

TEST_F(RowContentTest, ContactListLineIsNumberElseEmailElseCompany) {
    const struct {
        const char* what;
        std::wstring first, organization, department;
        std::vector<std::wstring> phones;
        std::wstring carvedPhone;  // a carved person's number, without its value row
        std::vector<ContactValue> emails;
        std::wstring carvedEmail;
        std::wstring line;
    } cases[] = {
        {"numbers", L"Anna", L"Contoso", L"", {L"138 0000 0000", L"010 1234"}, L"", {{L"", L"anna@example.com"}}, L"",
         L"138 0000 0000"},
        {"carved number", L"Anna", L"", L"", {}, L"13911112222", {}, L"anna@example.com", L"13911112222"},
        {"e-mail", L"Anna", L"Contoso", L"", {}, L"", {{L"_$!<Home>!$_", L"anna@example.com"}}, L"",
         L"anna@example.com"},
        {"carved e-mail", L"Anna", L"", L"", {}, L"", {}, L"anna@example.com", L"anna@example.com"},
        {"company", L"Anna", L"Contoso", L"Sales", {}, L"", {}, L"", L"Contoso / Sales"},
        {"a company's own card", L"", L"Contoso", L"", {}, L"", {}, L"", L""},
        {"name only", L"Anna", L"", L"", {}, L"", {}, L"", L""},
    };
    for (const auto& c : cases) {
        DBITEM_AdrBFriend person;
        person.First = c.first;
        person.Organization = c.organization;
        person.Department = c.department;
        person.Phones = c.phones;
        person.PrimaryPhone = c.carvedPhone;
        person.Emails = c.emails;
        person.Email = c.carvedEmail;
        CompleteDisplayName(person);
        EXPECT_EQ(*PartnerRowContent(kCategoryContacts, person).Text("IText_lastmsg_addr"), c.line) << c.what;
    }
}

TEST_F(RowContentTest, CallRow) {
    DBITEM_CallHistory call;
    call.ZADDRESS = L"10086";
    call.ZORIGINATED = 1;
    call.ZDURATION = 59;
    call.deleted = 1;
    const RowContent row = PartnerRowContent(kCategoryCallHistory, call);
    EXPECT_EQ(row.layout, "Item_CallRecord.xml");
    EXPECT_EQ(*row.Text("IText_id"), T(L"UnknownContacts"));  // no name: the number is beside it
    EXPECT_EQ(*row.Text("IText_lastmsg"), L"10086");
    EXPECT_EQ(*row.Text("IText_type"), T(L"DialOut"));
    EXPECT_EQ(*row.Text("IText_count"), L"59" + T(L"Second"));
    EXPECT_TRUE(row.deleted);
}

TEST_F(RowContentTest, RecordingRowsShowTitleDateLengthAndHowTheyWereDeleted) {
    struct Case {
        const char* what;
        double duration;
        double eviction;  // set: waiting in "Recently Deleted"
        int deleted;
        std::wstring length;
        std::wstring mark;
    };
    const Case cases[] = {
        {"live", 95.75, 0, 0, L"1:35", L""},
        {"recently deleted", 3725, 736416000, 1, L"1:02:05", T(L"VoiceMemoRecentlyDeleted")},
        {"carved", 8, 0, 1, L"0:08", T(L"DeletedTag")},
        {"no sane length", -1, 0, 0, L"", L""},
    };
    for (const Case& c : cases) {
        DBITEM_NoteVoice recording;
        recording.Title = L"Guitar idea";
        recording.FileName = "20230622 201544-0A1B2C3D.m4a";
        recording.time = 1687436144.5;
        recording.Duration = static_cast<float>(c.duration);
        recording.EvictionDate = c.eviction;
        recording.deleted = c.deleted;
        const RowContent row = PartnerRowContent(kCategoryVoiceMemos, recording);
        EXPECT_EQ(row.layout, "Item_NoteVoice.xml") << c.what;
        EXPECT_EQ(*row.Text("IText_id"), L"Guitar idea") << c.what;
        EXPECT_EQ(*row.Text("IText_time"), RecordDateTimeText(recording.time)) << c.what;
        EXPECT_EQ(*row.Text("IText_count"), c.length) << c.what;
        EXPECT_EQ(*row.Text("IText_lastmsg"), L"20230622 201544-0A1B2C3D.m4a") << c.what;
        EXPECT_EQ(*row.Text("IText_type"), c.mark) << c.what;
        EXPECT_EQ(row.deleted, c.deleted != 0) << c.what;
        // The card beside it links the audio, made readable when it is opened.
        recording.Audio.storedPath = recording.AudioPath = "/backup/ab/ab12";
        recording.Audio.encrypted = c.deleted != 0;
        const RowContent card = ItemRowContent(kCategoryVoiceMemos, recording);
        EXPECT_EQ(card.links.size(), 1u) << c.what;
    }
}

}  // namespace
