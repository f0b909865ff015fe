// Message texts kept only in "attributedBody", as current phones store many
// of them: the string is taken from the typed stream, or nothing when the
// blob is not what it should be.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "extract/system/attributed_body.h"
#include "extract/system/message_db.h"
#include "message_store_fixture.h"
#include "product_language.h"
#include "temp_folder.h"

namespace {

const char kHeadBytes[] =
    "\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84\x12NSAttributedString\x00\x84\x84\x08NSObject\x00"
    "\x85\x92\x84\x84\x84\x08NSString\x01\x94\x84\x01+";
const char kTailBytes[] = "\x86\x84\x02iI\x01\x05\x92\x84\x84\x84\x0cNSDictionary\x00";
const std::string kHead(kHeadBytes, sizeof kHeadBytes - 1);
const std::string kTail(kTailBytes, sizeof kTailBytes - 1);

// A stream holding `text`, its length written in the stream's integer form.
std::string Stream(const std::string& text) {
    std::string length;
    const size_t n = text.size();
    if (n < 0x80) {
        length = std::string(1, static_cast<char>(n));
    } else {
        length = std::string("\x81") + static_cast<char>(n & 0xFF) + static_cast<char>((n >> 8) & 0xFF);
    }
    return kHead + length + text + kTail;
}

TEST(AttributedBody, TheStringOfTheStream) {
    const std::string longText(300, 'x');
    struct Case {
        const char* label;
        std::string blob;
        std::string text;
    };
    const Case cases[] = {
        {"short", Stream("On my way"), "On my way"},
        {"Chinese", Stream("\xe6\x99\x9a\xe4\xb8\x8a\xe8\xa7\x81"), "\xe6\x99\x9a\xe4\xb8\x8a\xe8\xa7\x81"},
        {"a length of two bytes", Stream(longText), longText},
        {"empty", Stream(""), ""},
        {"no string class", std::string("\x04\x0bstreamtyped+\x05hello", 20), ""},
        {"cut inside the text", Stream("On my way").substr(0, kHead.size() + 4), ""},
        {"cut inside the length", kHead + "\x81\x10", ""},
        {"a length the stream cannot hold", kHead + "\x82\xff\xff\xff\x7f" + "abc", ""},
        {"an unknown length form", kHead + "\x83" + "abc", ""},
        {"bytes that are not UTF-8", Stream(std::string("a\xff" "b", 3)), "a\xef\xbf\xbd" "b"},
        {"nothing at all", "", ""},
    };
    for (const Case& each : cases) EXPECT_EQ(AttributedBodyText(each.blob), each.text) << each.label;
}

// Stores `blob` as the archived text of message `rowId` and empties its text.
void ArchiveText(AppDatabase& db, int64_t rowId, const std::string& blob) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "UPDATE message SET text = NULL, attributedBody = ? WHERE ROWID = ?",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    sqlite3_bind_blob(statement, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, rowId);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
}

// On the newest layout a message with NULL text shows its archived text,
// live or carved from a deleted row.
TEST(AttributedBody, MessagesWithoutTextShowTheArchivedOne) {
    UseProductLanguage();
    TempFolder folder;
    const std::string path = folder.Sub("sms.db");
    {
        MessageStoreFixture store(path, MessageStoreLayouts().back());
        store.AddFiller(40);
        FixtureMessage m;
        m.text = "placeholder";
        m.handleId = store.AddHandle("+15550100");
        m.date = store.StoreDate(700000000);
        ArchiveText(store.db(), store.AddMessage(m), Stream("Dinner at eight?"));
        m.date = store.StoreDate(700000100);
        const int64_t gone = store.AddMessage(m);
        ArchiveText(store.db(), gone, Stream("Forget what I said"));
        store.AddFiller(40);
        store.DeleteMessage(gone);
    }
    CMessageDB messages(nullptr);
    ASSERT_NE(messages.Open(path.c_str(), 0), 0);
    const FriendItem* conversation = nullptr;
    for (const BaseItem* entry : messages.Results())
        if (*entry->title == L"+15550100") conversation = static_cast<const FriendItem*>(entry);
    ASSERT_NE(conversation, nullptr);
    ASSERT_EQ(conversation->items.size(), 2u);
    EXPECT_TRUE(conversation->items[0]->deleted);
    EXPECT_EQ(*conversation->items[0]->subtitle, "Forget what I said");
    EXPECT_EQ(*conversation->items[1]->subtitle, "Dinner at eight?");
}

}  // namespace
