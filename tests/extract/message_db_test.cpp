// The messages extractor over real stores of three iOS releases: live
// messages joined with their handles, messages carved from deleted rows,
// conversations named through the contacts, times converted with the
// store's fixed epoch, and the export lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "categories/category_registry.h"
#include "categories/record_names.h"
#include "address_book_fixture.h"
#include "app_database.h"
#include "extract/system/address_book_db.h"
#include "export/conversation_order.h"
#include "extract/system/message_db.h"
#include "message_store_fixture.h"
#include "platform/text_codec.h"
#include "product_language.h"
#include "recording_export_writer.h"
#include "run_sandbox.h"
#include "scoped_time_zone.h"
#include "temp_folder.h"

namespace {

constexpr double kUnix2001 = 978307200;

const DBITEM_MsgFriend& Conversation(const BaseItem* item) { return dynamic_cast<const DBITEM_MsgFriend&>(*item); }
const DBITEM_Message& Message(const BaseItem* item) { return dynamic_cast<const DBITEM_Message&>(*item); }
std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

const DBITEM_MsgFriend* ConversationNamed(const CMessageDB& messages, const std::wstring& name) {
    for (const BaseItem* item : messages.Results())
        if (RecordName(*item) == name) return &Conversation(item);
    return nullptr;
}

std::vector<std::wstring> TextsOf(const DBITEM_MsgFriend& conversation) {
    std::vector<std::wstring> texts;
    for (const BaseItem* item : conversation.items) texts.push_back(platform::Utf8ToWide(Message(item).Text));
    return texts;
}

// An address book that knows one number, stored without the country code.
std::string BuildContacts(const TempFolder& folder) {
    const std::string path = folder.Sub("AddressBook.sqlitedb");
    AddressBookFixture book(path);
    book.AddFiller(3);
    FixturePerson alice;
    alice.first = "Alice";
    alice.last = "Wang";
    alice.nickname = "Alice";
    const int64_t rowId = book.AddPerson(alice);
    book.AddMultiValue(rowId, AddressBookFixture::kPhone, 0, "13800138000");
    return path;
}

// Messages the conversation tests look at, among filler messages.
struct ConversationStore {
    int64_t orphanHandle = 0;
    size_t liveMessages = 0;  // filler included
};

const std::string kTwinPrefix(80, 'T');

ConversationStore BuildConversationStore(const std::string& path, const MessageStoreLayout& layout) {
    ConversationStore built;
    MessageStoreFixture store(path, layout);
    const int64_t alice = store.AddHandle("+8613800138000");
    const int64_t bob = store.AddHandle("bob@example.com", "+1 (555) 010-0200");
    built.orphanHandle = store.AddHandle("+15550300");
    auto message = [&](const std::string& text, int64_t handle, int64_t seconds, FixtureValue isSent) {
        FixtureMessage m;
        m.text = text;
        m.handleId = handle;
        m.date = store.StoreDate(seconds);
        m.isSent = isSent;
        return store.AddMessage(m);
    };
    std::vector<int64_t> doomed;
    store.AddFiller(30);
    message("hello, \"Alice\"", alice, 500000000, int64_t{1});
    doomed.push_back(message("deleted to Alice", alice, 500000100, int64_t{0}));
    message("second", alice, 500000200, nullptr);
    store.AddFiller(15);
    message("to Bob", bob, 500000300, int64_t{1});
    doomed.push_back(message("deleted from Bob", bob, 500000400, int64_t{0}));
    store.AddFiller(15);
    doomed.push_back(message("orphan", built.orphanHandle, 500000500, int64_t{0}));
    // Two deleted rows saying the same thing at the same time (only the
    // text past its 80th character differs) are one message.
    doomed.push_back(message(kTwinPrefix + " first copy", alice, 500000600, int64_t{0}));
    store.AddFiller(10);
    doomed.push_back(message(kTwinPrefix + " second copy", alice, 500000600, int64_t{0}));
    store.AddFiller(30);
    for (int64_t rowId : doomed) store.DeleteMessage(rowId);
    store.DeleteHandle(built.orphanHandle);
    built.liveMessages = 3 + 100;
    return built;
}

class MessageDB : public ::testing::Test {
protected:
    void SetUp() override { UseProductLanguage(); }
    TempFolder folder;
};

TEST_F(MessageDB, ConversationsOfEveryLayout) {
    const std::string contactsPath = BuildContacts(folder);
    CAddressBookDB contacts;
    ASSERT_EQ(contacts.Open(contactsPath.c_str(), 0), 1);
    contacts.Close();

    for (const MessageStoreLayout& layout : MessageStoreLayouts()) {
        SCOPED_TRACE(layout.label);
        const std::string path = folder.Sub(std::string(layout.schemaFile) + ".db");
        const ConversationStore built = BuildConversationStore(path, layout);
        CMessageDB messages(&contacts);
        ASSERT_NE(messages.Open(path.c_str(), 0), 0);
        messages.Close();

        // Carved records are the message table's own: the handle table's
        // width (6 columns on iOS 14) has nothing to do with it.
        EXPECT_EQ(messages.carvedWidth(), layout.messageColumns);

        const ItemList& conversations = messages.Results();
        ASSERT_EQ(conversations.size(), 4u);
        std::set<std::string> withDeleted;
        for (size_t i = 0; i < 3; ++i) withDeleted.insert(Utf8(RecordName(*conversations[i])));
        // The partner without a handle row has no address: it is shown under
        // the language's text for an unknown number, with its handle.
        const std::string orphanName = "未知号码_" + std::to_string(built.orphanHandle);
        EXPECT_EQ(withDeleted, (std::set<std::string>{"Alice", "+1 (555) 010-0200", orphanName}));
        EXPECT_EQ(Conversation(conversations[3]).Name, L"filler@example.com");
        EXPECT_EQ(Conversation(conversations[3]).deletedCount, 0);
        EXPECT_EQ(conversations[3]->deleted, 0);

        // The carver meets every live row too: none of them comes twice.
        size_t total = 0, carved = 0;
        for (const BaseItem* item : conversations) {
            for (const BaseItem* entry : Conversation(item).items) {
                ++total;
                carved += entry->deleted != 0;
            }
        }
        EXPECT_EQ(total, built.liveMessages + 4);
        EXPECT_EQ(carved, 4u);

        // Named through the contacts by the number without "+86"; deleted
        // messages first, the twins once, then the live ones in row order.
        const DBITEM_MsgFriend* alice = ConversationNamed(messages, L"Alice");
        ASSERT_NE(alice, nullptr);
        EXPECT_EQ(alice->Partner, L"+8613800138000");
        EXPECT_EQ(alice->deletedCount, 2);
        EXPECT_EQ(alice->deleted, 1);
        const std::vector<std::wstring> aliceTexts = TextsOf(*alice);
        ASSERT_EQ(aliceTexts.size(), 4u);
        const std::wstring twin = platform::Utf8ToWide(kTwinPrefix);
        const int deletedToAlice = (aliceTexts[0] == L"deleted to Alice") + (aliceTexts[1] == L"deleted to Alice");
        const int twins = (aliceTexts[0].compare(0, twin.size(), twin) == 0) +
                          (aliceTexts[1].compare(0, twin.size(), twin) == 0);
        EXPECT_EQ(deletedToAlice, 1);
        EXPECT_EQ(twins, 1);
        EXPECT_EQ(aliceTexts[2], L"hello, \"Alice\"");
        EXPECT_EQ(aliceTexts[3], L"second");
        for (size_t i = 0; i < alice->items.size(); ++i) EXPECT_EQ(alice->items[i]->deleted, i < 2 ? 1 : 0) << i;

        const DBITEM_MsgFriend* bob = ConversationNamed(messages, L"+1 (555) 010-0200");
        ASSERT_NE(bob, nullptr);
        EXPECT_EQ(TextsOf(*bob), (std::vector<std::wstring>{L"deleted from Bob", L"to Bob"}));
        EXPECT_EQ(bob->deletedCount, 1);
        // The carved message's handle row still exists and names it.
        EXPECT_EQ(*Message(bob->items[0]).Partner, L"+1 (555) 010-0200");
        EXPECT_EQ(*Message(bob->items[1]).HandleAddress, L"bob@example.com");

        const DBITEM_MsgFriend* orphan = ConversationNamed(messages, platform::Utf8ToWide(orphanName));
        ASSERT_NE(orphan, nullptr);
        EXPECT_EQ(TextsOf(*orphan), std::vector<std::wstring>{L"orphan"});
        EXPECT_EQ(Message(orphan->items[0]).HandleId, built.orphanHandle);

        // Who sent what: the phone's own record for sent messages.
        for (const BaseItem* item : alice->items) {
            const DBITEM_Message& m = Message(item);
            EXPECT_EQ(m.conversation, alice);
            EXPECT_EQ(m.sender, m.IsSent ? static_cast<const BaseItem*>(&ThisPhoneFriend()) : alice);
        }
        EXPECT_EQ(Message(alice->items[2]).IsSent, 1);
        EXPECT_EQ(RecordName(ThisPhoneFriend()), L"本机号码");
        EXPECT_TRUE(ThisPhoneFriend().items.empty());
    }
}

TEST_F(MessageDB, TimesCountFromTheStoresFixedEpoch) {
    struct DateCase {
        const char* label;
        int64_t seconds;  // since 2001
        const wchar_t* utcText;
    } const dates[] = {
        {"2016", 500000000, L"2016-11-05 00:53:20 "},
        {"2023", 709300000, L"2023-06-24 11:46:40 "},
        {"last second of 2024-01-01", 725846399, L"2024-01-01 23:59:59 "},
        {"2024-01-02", 725846400, L"2024-01-02 00:00:00 "},
        {"2025", 757382400, L"2025-01-01 00:00:00 "},
    };
    ScopedTimeZone utc("UTC");
    for (const MessageStoreLayout& layout : MessageStoreLayouts()) {
        SCOPED_TRACE(layout.label);
        const std::string path = folder.Sub(std::string("dates-") + layout.schemaFile + ".db");
        {
            MessageStoreFixture store(path, layout);
            const int64_t handle = store.AddHandle("+15550100");
            store.AddFiller(20);
            std::vector<int64_t> doomed;
            for (const DateCase& date : dates) {
                FixtureMessage live;
                live.text = std::string("live ") + date.label;
                live.handleId = handle;
                live.date = store.StoreDate(date.seconds);
                store.AddMessage(live);
                FixtureMessage gone = live;
                gone.text = std::string("deleted ") + date.label;
                doomed.push_back(store.AddMessage(gone));
                store.AddFiller(6);
            }
            store.AddFiller(20);
            for (int64_t rowId : doomed) store.DeleteMessage(rowId);
        }
        CMessageDB messages(nullptr);
        ASSERT_NE(messages.Open(path.c_str(), 0), 0);
        messages.Close();
        const DBITEM_MsgFriend* conversation = ConversationNamed(messages, L"+15550100");
        ASSERT_NE(conversation, nullptr);
        // Each live row once (its carved copy has the same key), each deleted one once.
        ASSERT_EQ(conversation->items.size(), 2 * std::size(dates));

        std::vector<BaseItem*> selected = {const_cast<DBITEM_MsgFriend*>(conversation)};
        RecordingExportWriter writer;
        Category(kCategoryMessages).extraction->exportRows(writer, selected);
        for (const DateCase& date : dates) {
            SCOPED_TRACE(date.label);
            for (const char* kind : {"live ", "deleted "}) {
                const std::string text = std::string(kind) + date.label;
                size_t found = 0;
                // The export writes the conversation in reading order.
                const std::vector<BaseItem*> inOrder = ConversationItemsInOrder(conversation->items);
                for (size_t i = 0; i < inOrder.size(); ++i) {
                    const DBITEM_Message& m = Message(inOrder[i]);
                    if (m.Text != text) continue;
                    ++found;
                    EXPECT_EQ(m.time, kUnix2001 + static_cast<double>(date.seconds));
                    EXPECT_EQ(m.deleted, kind[0] == 'd' ? 1 : 0);
                    EXPECT_EQ(writer.rows.at(i).text.substr(0, 30), std::wstring(L"+15550100,") + date.utcText);
                }
                EXPECT_EQ(found, 1u) << kind;
            }
        }
    }
}

TEST_F(MessageDB, NanosecondDatesKeepTheirFraction) {
    const MessageStoreLayout& layout = MessageStoreLayouts()[1];
    const std::string path = folder.Sub("fraction.db");
    {
        MessageStoreFixture store(path, layout);
        FixtureMessage m;
        m.text = "with nanoseconds";
        m.handleId = store.AddHandle("+15550100");
        m.date = 725846400250000000;  // 2024-01-02 00:00:00.25 UTC
        store.AddMessage(m);
    }
    CMessageDB messages(nullptr);
    ASSERT_NE(messages.Open(path.c_str(), 0), 0);
    ASSERT_EQ(messages.Results().size(), 1u);
    EXPECT_NEAR(Conversation(messages.Results()[0]).items.at(0)->time, 1704153600.25, 1e-6);
}

TEST_F(MessageDB, ExportLines) {
    ScopedTimeZone utc("UTC");
    const std::string path = folder.Sub("export.db");
    {
        MessageStoreFixture store(path, MessageStoreLayouts()[0]);
        const int64_t handle = store.AddHandle("+15550100");
        store.AddFiller(20);
        FixtureMessage m;
        m.handleId = handle;
        m.text = "hello, \"quoted\" world";
        m.date = 500000000;
        m.isSent = int64_t{1};
        store.AddMessage(m);
        m.text = "no direction stored";
        m.date = 500000060;
        m.isSent = nullptr;
        store.AddMessage(m);
        m.text = "gone, but \"kept\"";
        m.date = 500000120;
        m.isSent = int64_t{0};
        const int64_t doomed = store.AddMessage(m);
        store.AddFiller(20);
        store.DeleteMessage(doomed);
    }
    CMessageDB messages(nullptr);
    ASSERT_NE(messages.Open(path.c_str(), 0), 0);
    messages.Close();
    ASSERT_EQ(messages.Results().size(), 2u);
    std::vector<BaseItem*> selected = {messages.Results()[0]};
    ASSERT_EQ(Conversation(selected[0]).Name, L"+15550100");

    RecordingExportWriter writer;
    Category(kCategoryMessages).extraction->exportRows(writer, selected);
    EXPECT_EQ(writer.begun, 1);
    EXPECT_EQ(writer.header, L"联系人,时间,收发,内容\r\n");
    // In time order, the deleted message in its place.
    const std::vector<std::wstring> expected = {
        L"+15550100,2016-11-05 00:53:20 ,发送,\"hello， \"\"quoted\"\" world\"\r\n",
        L"+15550100,2016-11-05 00:54:20 ,接收,\"no direction stored\"\r\n",
        L"+15550100,2016-11-05 00:55:20 ,接收,\"gone， but \"\"kept\"\"\"\r\n",
    };
    EXPECT_EQ(writer.Texts(), expected);
    ASSERT_EQ(writer.rows.size(), 3u);
    EXPECT_TRUE(writer.rows[2].deleted);
    EXPECT_FALSE(writer.rows[0].deleted);
    EXPECT_EQ(writer.rows[0].mode, kExportRowBoth);

    // A contact's name with a comma stays one column.
    dynamic_cast<DBITEM_MsgFriend&>(*selected[0]).SetName(L"Doe, John");
    RecordingExportWriter named;
    Category(kCategoryMessages).extraction->exportRows(named, selected);
    ASSERT_FALSE(named.Texts().empty());
    EXPECT_EQ(named.Texts()[0].rfind(L"\"Doe， John\",2016-11-05 00:53:20 ,", 0), 0u) << Utf8(named.Texts()[0]);
}

// A message table narrower than the positions a carved message is read
// from (the direction sits at 28): the values present are read, the
// missing ones are empty.
TEST_F(MessageDB, CarvedRowsOfANarrowMessageTable) {
    const std::string path = folder.Sub("narrow.db");
    {
        AppDatabase db(path, "");
        db.Exec("CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT NULL, country TEXT,"
                " service TEXT NOT NULL, uncanonicalized_id TEXT);"
                "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, text TEXT,"
                " replace INTEGER DEFAULT 0, service_center TEXT, handle_id INTEGER DEFAULT 0, subject TEXT,"
                " country TEXT, attributedBody BLOB, version INTEGER DEFAULT 0, type INTEGER DEFAULT 0,"
                " service TEXT, account TEXT, account_guid TEXT, error INTEGER DEFAULT 0, date INTEGER,"
                " date_read INTEGER, date_delivered INTEGER, is_delivered INTEGER DEFAULT 0,"
                " is_sent INTEGER DEFAULT 0);");
        const int64_t handle = db.Insert("handle", {"id", "service"}, {std::string("+15550100"), std::string("SMS")});
        std::vector<int64_t> rows;
        db.Exec("BEGIN;");
        for (int i = 0; i < 80; ++i) {
            char guid[40], accountGuid[40];
            std::snprintf(guid, sizeof guid, "%08d-0000-4000-8000-000000000000", i);
            std::snprintf(accountGuid, sizeof accountGuid, "A%07d-0000-4000-8000-000000000000", i);
            rows.push_back(db.Insert("message",
                                     {"guid", "text", "handle_id", "account", "account_guid", "date", "date_read",
                                      "is_sent"},
                                     {std::string(guid), "narrow " + std::to_string(i), handle,
                                      std::string("p:+15550100"), std::string(accountGuid),
                                      int64_t{500000000} + i, int64_t{0}, int64_t{1}}));
        }
        db.Exec("COMMIT;");
        db.Delete("message", "ROWID = " + std::to_string(rows[40]));
    }
    CMessageDB messages(nullptr);
    ASSERT_NE(messages.Open(path.c_str(), 0), 0);
    messages.Close();
    EXPECT_EQ(messages.carvedWidth(), 20);
    ASSERT_EQ(messages.Results().size(), 1u);
    const DBITEM_MsgFriend& conversation = Conversation(messages.Results()[0]);
    ASSERT_EQ(conversation.items.size(), 80u);
    const DBITEM_Message& carved = Message(conversation.items[0]);
    EXPECT_EQ(carved.deleted, 1);
    EXPECT_EQ(carved.Text, "narrow 40");
    EXPECT_EQ(carved.time, kUnix2001 + 500000040);
    EXPECT_EQ(carved.Account, "p:+15550100");
    EXPECT_EQ(carved.IsSent, 1);  // found by name in a 20-column row
    EXPECT_EQ(*carved.Partner, L"+15550100");
}

// Two messages are one when their time (to the microsecond), handle and
// first 80 characters agree; the parts are compared apart, so that a handle's
// digits never run into the text's.
TEST(MessageKeys, SameTimeHandleAndLeadingTextMakeOneMessage) {
    const std::string chinese80 = [] {
        std::string text;
        for (int i = 0; i < 80; ++i) text += u8"好";
        return text;
    }();
    struct Side {
        double time;
        int32_t handle;
        std::string text;
    };
    const struct {
        const char* label;
        Side a, b;
        bool same;
    } cases[] = {
        {"identical", {500.25, 3, "hello"}, {500.25, 3, "hello"}, true},
        {"differ past 80 characters", {1, 1, std::string(80, 'x') + "a"}, {1, 1, std::string(80, 'x') + "b"}, true},
        {"differ at the 80th character", {1, 1, std::string(79, 'x') + "a"}, {1, 1, std::string(79, 'x') + "b"}, false},
        {"80 characters of three bytes", {1, 1, chinese80 + "a"}, {1, 1, chinese80 + "b"}, true},
        {"handle digits against text digits", {7, 1, "23 apples"}, {7, 12, "3 apples"}, false},
        {"a microsecond apart", {1000.000001, 1, "t"}, {1000.000002, 1, "t"}, false},
        {"within half a microsecond", {1000.0000010, 1, "t"}, {1000.0000012, 1, "t"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DBITEM_Message a, b;
        a.time = c.a.time;
        a.HandleId = c.a.handle;
        a.Text = c.a.text;
        b.time = c.b.time;
        b.HandleId = c.b.handle;
        b.Text = c.b.text;
        EXPECT_EQ(MessageKey(a) == MessageKey(b), c.same);
        if (c.same) {
            EXPECT_EQ(std::hash<MessageKeyParts>{}(MessageKey(a)), std::hash<MessageKeyParts>{}(MessageKey(b)));
        }
    }
}

// The files a message carries, read from the attachment tables of each
// layout by column name; a store without those tables still lists every
// message and has nothing to say about it.
TEST_F(MessageDB, AttachmentsOfEveryLayout) {
    const std::string kObject = "\xEF\xBF\xBC";  // the text of a message that is only a file
    for (const MessageStoreLayout& layout : MessageStoreLayouts()) {
        for (const bool withTables : {true, false}) {
            SCOPED_TRACE(std::string(layout.label) + (withTables ? "" : ", no attachment tables"));
            RunSandbox sandbox;
            const std::string path = folder.Sub(std::string(layout.schemaFile) + (withTables ? ".a.db" : ".n.db"));
            {
                MessageStoreFixture store(path, layout);
                const int64_t alice = store.AddHandle("+8613800138000");
                auto message = [&](const std::string& text, int64_t seconds) {
                    FixtureMessage m;
                    m.text = text;
                    m.handleId = alice;
                    m.date = store.StoreDate(seconds);
                    return store.AddMessage(m);
                };
                const int64_t photo = message(kObject, 500000000);
                const int64_t two = message("two files", 500000100);
                message("no file", 500000200);
                store.AddAttachment(photo, {"~/Library/SMS/Attachments/1a/10/AB-12/IMG_0001.jpeg", "IMG_0001.jpeg",
                                            204800, "image/jpeg"});
                // A name with quotes of both kinds; a file the store says no
                // size of and gives no name to goes by its stored file's name.
                store.AddAttachment(two, {"~/Library/SMS/Attachments/2b/11/CD-34/x.pdf", "Bob's \"plan\".pdf", 5120,
                                          "application/pdf"});
                store.AddAttachment(two, {"~/Library/SMS/Attachments/2b/11/CD-35/clip.mov", "", 0, "video/quicktime"});
                if (!withTables) store.DropAttachmentTables();
            }
            CMessageDB messages(nullptr);
            ASSERT_NE(messages.Open(path.c_str(), 0), 0);
            messages.Close();
            ASSERT_EQ(messages.Results().size(), 1u);
            const DBITEM_MsgFriend& conversation = Conversation(messages.Results().front());
            ASSERT_EQ(conversation.items.size(), 3u);

            struct Expected {
                const char* name;
                int64_t bytes;
            };
            const std::vector<std::vector<Expected>> expected = {
                {{"IMG_0001.jpeg", 204800}},
                {{"Bob's \"plan\".pdf", 5120}, {"clip.mov", 0}},
                {},
            };
            for (size_t i = 0; i < expected.size(); ++i) {
                const DBITEM_Message& m = Message(conversation.items[i]);
                if (!withTables || expected[i].empty()) {
                    EXPECT_EQ(m.Attachments, nullptr) << m.Text;
                    continue;
                }
                ASSERT_NE(m.Attachments, nullptr) << m.Text;
                ASSERT_EQ(m.Attachments->size(), expected[i].size()) << m.Text;
                for (size_t f = 0; f < expected[i].size(); ++f) {
                    EXPECT_EQ((*m.Attachments)[f].name, expected[i][f].name);
                    EXPECT_EQ((*m.Attachments)[f].bytes, expected[i][f].bytes);
                }
            }
            // The mark the store leaves where the file sat is not text.
            EXPECT_EQ(Message(conversation.items[0]).Text, "");
            for (const std::string& line : sandbox.RunFileLines("log.txt"))
                EXPECT_EQ(line.find("attachment"), std::string::npos) << line;
        }
    }
}

TEST_F(MessageDB, MissingOrForeignFilesGiveNoConversations) {
    CMessageDB missing(nullptr);
    EXPECT_EQ(missing.Open(folder.Sub("none.db").c_str(), 0), 0);
    EXPECT_TRUE(missing.Results().empty());

    const std::string garbage = folder.Sub("garbage.db");
    FILE* file = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < 2000; ++i) std::fputs("'); DELETE FROM message; -- \"x\",", file);
    std::fclose(file);
    CMessageDB foreign(nullptr);
    foreign.Open(garbage.c_str(), 0);
    EXPECT_TRUE(foreign.Results().empty());
    EXPECT_EQ(foreign.carvedWidth(), 0);
}

}  // namespace
