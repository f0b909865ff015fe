// Carved rows full of arbitrary values: random records shaped for each
// store's carving profile (some breaking its rules, some deleted), in a file
// that also carries the store's real, empty tables. Every record the carver
// hands over is read without fault, whatever class or bytes a value has.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "app_database.h"
#include "categories/record_names.h"
#include "db/table_layout.h"
#include "extract/carve_layouts.h"
#include "extract/known_layouts.h"
#include "extract/system/address_book_db.h"
#include "extract/system/call_history_db.h"
#include "extract/system/message_db.h"
#include "product_language.h"
#include "shaped_table.h"
#include "temp_folder.h"

namespace {

// The columns of `table` as the store's schema declares them.
std::vector<TableColumn> SchemaColumns(const char* storeSchema, const char* table) {
    return ColumnsOfDefinition(LoadSchemaText(storeSchema), table);
}

// Random records shaped for the profile the extractor derives from the
// store's own table, in a file that also carries the store's real tables.
void WriteShapedStore(const std::string& path, int schema, const char* storeSchema, const char* table,
                      uint32_t seed) {
    const std::vector<TableColumn> columns = SchemaColumns(storeSchema, table);
    ASSERT_FALSE(columns.empty()) << table;
    const CarveTableRules* rules = ProductTableRules(table);
    ASSERT_NE(rules, nullptr) << table;
    const CarveProfile profile = DeriveCarveProfile(columns, *rules);
    ShapedTableOptions options;
    options.schema = schema;
    options.profile = &profile;
    options.columns = static_cast<int>(columns.size());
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
        WriteShapedStore(messagesPath, 8, "sms.sql", "message", seed);
        WriteShapedStore(callsPath, 9, "CallHistory.sql", "ZCALLRECORD", seed);
        WriteShapedStore(contactsPath, 22, "AddressBook.sql", "ABPerson", seed);

        CAddressBookDB contacts;
        ASSERT_EQ(contacts.Open(contactsPath.c_str(), 0), 1);
        EXPECT_FALSE(contacts.Results().empty());
        for (const BaseItem* person : contacts.Results()) EXPECT_EQ(person->deleted, 1);

        CMessageDB messages(&contacts);
        ASSERT_NE(messages.Open(messagesPath.c_str(), 0), 0);
        EXPECT_FALSE(messages.Results().empty());
        for (const BaseItem* item : messages.Results()) {
            const auto& conversation = dynamic_cast<const DBITEM_MsgFriend&>(*item);
            EXPECT_EQ(static_cast<size_t>(conversation.deletedCount), conversation.items.size());
            EXPECT_FALSE(RecordName(conversation).empty());
        }

        CCallHistoryDB calls(&contacts);
        EXPECT_GT(calls.Open(callsPath.c_str(), 0), 0);
        for (const BaseItem* call : calls.Results()) {
            EXPECT_EQ(call->deleted, 1);
            EXPECT_FALSE(RecordName(*call).empty());
        }
    }
}

}  // namespace
