// Carved rows full of arbitrary values: random records shaped for each
// store's carver schema (some breaking its rules, some deleted), in a file
// that also carries the store's real, empty tables. Every record the carver
// hands over is read without fault, whatever class or bytes a value has.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "app_database.h"
#include "extract/system/address_book_db.h"
#include "extract/system/call_history_db.h"
#include "extract/system/message_db.h"
#include "product_language.h"
#include "shaped_table.h"
#include "temp_folder.h"

namespace {

void WriteShapedStore(const std::string& path, int schema, int columns, const char* storeSchema, uint32_t seed) {
    ShapedTableOptions options;
    options.schema = schema;
    options.columns = columns;
    options.rows = 400;
    options.deletePercent = 25;
    options.breakPercent = 15;
    options.seed = seed;
    WriteShapedTable(path, options);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, LoadSchemaText(storeSchema).c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(ShapedCarvedRows, AreReadWithoutFault) {
    UseProductLanguage();
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TempFolder folder;
        const std::string messagesPath = folder.Sub("sms.db");
        const std::string callsPath = folder.Sub("CallHistory.storedata");
        const std::string contactsPath = folder.Sub("AddressBook.sqlitedb");
        WriteShapedStore(messagesPath, 8, 60, "sms.sql", seed);
        WriteShapedStore(callsPath, 9, 21, "CallHistory.sql", seed);
        WriteShapedStore(contactsPath, 22, 47, "AddressBook.sql", seed);

        CAddressBookDB contacts;
        ASSERT_EQ(contacts.Open(contactsPath.c_str(), 0), 1);
        EXPECT_FALSE(contacts.Results().empty());
        for (const BaseItem* person : contacts.Results()) EXPECT_EQ(person->deleted, 1);

        CMessageDB messages(&contacts);
        ASSERT_NE(messages.Open(messagesPath.c_str(), 0), 0);
        EXPECT_FALSE(messages.Results().empty());
        for (const BaseItem* item : messages.Results()) {
            const auto& conversation = dynamic_cast<const DBITEM_MsgFriend&>(*item);
            EXPECT_EQ(static_cast<size_t>(conversation.DeletedCount), conversation.items.size());
            EXPECT_FALSE(conversation.Partner.empty());
        }

        CCallHistoryDB calls(&contacts);
        EXPECT_GT(calls.Open(callsPath.c_str(), 0), 0);
        for (const BaseItem* call : calls.Results()) {
            EXPECT_EQ(call->deleted, 1);
            EXPECT_FALSE(dynamic_cast<const DBITEM_CallHistory&>(*call).ZNAME.empty());
        }
    }
}

}  // namespace
