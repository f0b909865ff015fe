// Row texts of the data view: counts, call durations and locations, and the
// contents of the messages, contacts and calls rows.
#include <gtest/gtest.h>

#include <memory>

#include "../extract/product_language.h"
#include "extract/system/address_book_person.h"
#include "extract/system/call_history_record.h"
#include "extract/system/message_records.h"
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

TEST_F(RowContentTest, ContactCardAndCallRow) {
    DBITEM_AdrBFriend person;
    person.DisplayName = L"王芳";
    person.Phones = {L"138 0000 0000", L"010 1234"};
    person.Email = L"wf@example.com";
    const RowContent card = ItemRowContent(kCategoryContacts, person);
    EXPECT_EQ(card.layout, "Item_Contact.xml");
    EXPECT_EQ(*card.Text("lphone"), T(L"ContackMsg1"));
    EXPECT_EQ(*card.Text("remarks"), T(L"ContackMsg6"));
    EXPECT_EQ(*card.Text("val_phone"), L"138 0000 0000");
    EXPECT_EQ(*card.Text("val_phone2"), L"010 1234");
    EXPECT_EQ(*card.Text("val_mail"), L"wf@example.com");
    EXPECT_EQ(PartnerRowContent(kCategoryContacts, person).layout, "Item_Contact_L.xml");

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

}  // namespace
