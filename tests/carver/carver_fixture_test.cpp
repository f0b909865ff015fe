// The carver over real SQLite files: app tables built from the iOS schema
// texts, rows deleted with secure_delete off, and every deleted record
// expected back, value for value, as SQLite had stored it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "carve_fixture.h"
#include "carver/carve_deleted_rows.h"
#include "temp_folder.h"

namespace {

using namespace carvetest;

// Builds row i of ABPerson. The names, dates, vcard blob and guid all carry i, so each inserted
// record differs from its neighbours. Kind and StoreID are stored as zero-width integers.
FixtureRow PersonRow(int i) {
    return {{"First", "First" + std::to_string(i)},
            {"Last", "Last" + std::to_string(i)},
            {"Organization", std::string("Acme")},
            {"Kind", int64_t{0}},
            {"LastSort", "Last" + std::to_string(i) + " First" + std::to_string(i)},
            {"CreationDate", int64_t{500000000} + i},
            {"ModificationDate", int64_t{500000500} + i},
            {"StoreID", int64_t{0}},
            {"DisplayName", "F. Last" + std::to_string(i)},
            {"ExternalRepresentation", Bytes("vcard" + std::to_string(i))},
            {"guid", Guid('C', i)}};
}

// Builds call row i. withDeviceId is true for the 21-column CallHistory.sql table and false for
// the 23-column one, as the cases use it. ZDATE keeps a .5 fraction, so it is stored as a double
// rather than folded into an integer.
FixtureRow CallRow(int i, bool withDeviceId) {
    FixtureRow row = {{"Z_ENT", int64_t{2}},
                      {"Z_OPT", int64_t{1}},
                      {"ZANSWERED", int64_t{i % 2}},
                      {"ZCALL_CATEGORY", int64_t{1}},
                      {"ZCALLTYPE", int64_t{1 + i % 3}},
                      {"ZDISCONNECTED_CAUSE", int64_t{0}},
                      {"ZHANDLE_TYPE", int64_t{2}},
                      {"ZNUMBER_AVAILABILITY", int64_t{0}},
                      {"ZORIGINATED", int64_t{i % 2}},
                      {"ZREAD", int64_t{1}},
                      {"ZDATE", 530000000.5 + i},
                      {"ZDURATION", 12.25},
                      {"ZISO_COUNTRY_CODE", std::string("us")},
                      {"ZLOCATION", std::string("Springfield, IL")},
                      {"ZSERVICE_PROVIDER", std::string("com.apple.Telephony")},
                      {"ZUNIQUE_ID", Guid('D', i)},
                      {"ZADDRESS", Bytes("+1555010" + std::to_string(i))}};
    // ZDEVICE_ID goes last and only into rows for the 21-column schema. The 23-column schema's
    // rows are built without it.
    if (withDeviceId) row.push_back({"ZDEVICE_ID", std::string("device")});
    return row;
}

// Calendar row i. start_date and end_date step by 3600 per row. last_modified keeps a fraction so
// it stays a double.
FixtureRow CalendarRow(int i) {
    return {{"summary", "Event " + std::to_string(i)},
            // Whole seconds in a REAL column: SQLite stores them as a 32-bit integer.
            {"start_date", int64_t{500000000} + 3600 * i},
            {"start_tz", std::string("Europe/Berlin")},
            {"end_date", int64_t{500001800} + 3600 * i},
            {"all_day", int64_t{0}},
            {"calendar_id", int64_t{1}},
            {"last_modified", 500000000.5 + i},
            {"external_id", "ext-" + std::to_string(i)},
            {"unique_identifier", Guid('E', i)},
            {"UUID", Guid('F', i)},
            {"entity_type", int64_t{2}},
            {"priority", int64_t{0}}};
}

// Core Data style note object. ZNOTEDATA is i + 1, so no two rows point at the same note data.
FixtureRow NoteObjectRow(int i) {
    return {{"Z_ENT", int64_t{7}},
            {"Z_OPT", int64_t{3}},
            {"ZCRYPTOITERATIONCOUNT", int64_t{0}},
            {"ZISPASSWORDPROTECTED", int64_t{0}},
            {"ZMARKEDFORDELETION", int64_t{0}},
            {"ZMINIMUMSUPPORTEDNOTESVERSION", int64_t{0}},
            {"ZNEEDSINITIALFETCHFROMCLOUD", int64_t{0}},
            {"ZCLOUDSTATE", int64_t{1}},
            {"ZNOTEDATA", int64_t{i + 1}},
            {"ZCREATIONDATE1", 530000000.5 + i},
            {"ZMODIFICATIONDATE1", 530000100.25 + i},
            {"ZIDENTIFIER", Guid('G', i)},
            {"ZSNIPPET", "snippet " + std::to_string(i)},
            {"ZTITLE1", "Note " + std::to_string(i)}};
}

// ZNOTE cycles through 2..101 (2 + i % 100), so many note bodies share a parent. The blob carries
// i so every record still differs.
FixtureRow NoteDataRow(int i) {
    return {{"Z_ENT", int64_t{9}},
            {"Z_OPT", int64_t{2}},
            {"ZNOTE", int64_t{2 + i % 100}},
            {"ZDATA", Bytes("\x1f\x8b\x08 note body " + std::to_string(i))}};
}

// Safari history item. domain_expansion alternates between text (odd i) and NULL (even i). The
// explicit length 4 keeps the embedded zero bytes of daily_visit_counts. Without it, the C-string
// constructor would stop at the first zero and store a one-byte blob.
FixtureRow HistoryItemRow(int i) {
    return {{"url", "https://example.com/page/" + std::to_string(i)},
            {"domain_expansion", i % 2 ? FixtureValue(std::string("example")) : FixtureValue(nullptr)},
            {"visit_count", int64_t{1 + i % 5}},
            {"daily_visit_counts", Bytes(std::string("\x01\x00\x00\x00", 4))},
            {"should_recompute_derived_visit_counts", int64_t{i % 2}},
            {"visit_count_score", int64_t{100 + i}}};
}

// Visit row i. history_item cycles through 2..101, and visit_time has a fractional part so it is
// stored as a double.
FixtureRow HistoryVisitRow(int i) {
    return {{"history_item", int64_t{2 + i % 100}},
            {"visit_time", 530000000.5 + i},
            {"title", "Title " + std::to_string(i)},
            {"origin", int64_t{0}}};
}

// WhatsApp message row. ZSTANZAID joins a fixed prefix to the first 16 characters of Guid('H', i).
// ZISFROMME alternates between 0 and 1.
FixtureRow WhatsAppRow(int i) {
    return {{"Z_ENT", int64_t{9}},
            {"Z_OPT", int64_t{2}},
            {"ZISFROMME", int64_t{i % 2}},
            {"ZMESSAGESTATUS", int64_t{8}},
            {"ZMESSAGETYPE", int64_t{0}},
            {"ZSORT", int64_t{i}},
            {"ZCHATSESSION", int64_t{3}},
            {"ZMESSAGEDATE", 530000000.5 + i},
            {"ZSENTDATE", 530000000.25 + i},
            {"ZFROMJID", std::string("15550100@s.whatsapp.net")},
            {"ZPUSHNAME", std::string("Ann")},
            {"ZSTANZAID", "3EB0" + Guid('H', i).substr(0, 16)},
            {"ZTEXT", "hello " + std::to_string(i)}};
}

// WeChat Friend row. The remark blob's escapes are written as a separate literal before "Ann" so
// that \x03 ends there. Written as "\x03Ann", the A would be read as another hex digit of the
// escape.
FixtureRow FriendRow(int i) {
    return {{"userName", "wxid_" + std::to_string(i)},
            {"type", int64_t{3}},
            {"certificationFlag", int64_t{0}},
            {"imgStatus", int64_t{3}},
            {"encodeUserName", "v1_" + std::to_string(i)},
            {"dbContactRemark", Bytes("\x0a\x03" "Ann" + std::to_string(i))},
            {"dbContactHeadImage", Bytes("http://example.com/h/" + std::to_string(i))}};
}

// Full-text-search content row. usernameid cycles through 2..51, and CreateTime is a large integer
// that needs a 4-byte serial type.
FixtureRow WeChatFtsRow(int i) {
    return {{"usernameid", int64_t{2 + i % 50}},
            {"MesLocalID", int64_t{1 + i}},
            {"CreateTime", int64_t{1600000000} + i},
            {"Message", "wechat message " + std::to_string(i)},
            {"reservedInt", int64_t{i % 2}}};
}

// Three-column user row; tableid cycles through 0..9.
FixtureRow WeChatUserRow(int i) {
    return {{"unknown1", int64_t{0}}, {"UsrName", "wxid_" + std::to_string(i)}, {"tableid", int64_t{i % 10}}};
}

// QQ search index row of ten values. uin and conversationUin are stored as text, not integers.
FixtureRow QqIndexRow(int i) {
    return {{"msgId", int64_t{2 + i % 100}},
            {"uin", std::string("10001")},
            {"time", int64_t{1600000000} + i},
            {"type", int64_t{0}},
            {"flag", int64_t{i % 2}},
            {"unknown5", std::string("x")},
            {"unknown6", int64_t{0}},
            {"content", "qq message " + std::to_string(i)},
            {"conversationUin", std::string("10002")},
            {"unknown9", int64_t{0}}};
}

// QQ one-to-one chat row. read is always 1 and flag alternates with i.
FixtureRow QqChatRow(int i) {
    return {{"uin", std::string("10002")},
            {"time", int64_t{1600000000} + i},
            {"type", int64_t{0}},
            {"flag", int64_t{i % 2}},
            {"read", int64_t{1}},
            {"content", "c2c " + std::to_string(i)},
            {"sendState", int64_t{0}},
            {"msgRandom", int64_t{0}},
            {"msgSeq", int64_t{0}},
            {"conversationUin", std::string("10002")}};
}

// QQ group row. SendUin and MsgSeq grow with i, so each record is distinct.
FixtureRow QqTroopRow(int i) {
    return {{"SendUin", int64_t{100000000} + i},
            {"MsgSeq", int64_t{1000} + i},
            {"MsgTime", int64_t{1600000000} + i},
            {"sMsgType", int64_t{0}},
            {"strMsg", "troop " + std::to_string(i)},
            {"nickName", std::string("Nick")},
            {"read", int64_t{1}},
            {"moreflag", int64_t{0}}};
}

// The 8-byte std::string keeps the zero inside the Note text, which a C-string constructor would
// cut at "line". In the cases, Expected drops such texts from the record, because zeroTextsLeftOut
// is set for this table.
FixtureRow ContactSearchRow(int i) {
    // Every third person has a note holding a zero byte.
    return {{"First", "First" + std::to_string(i)},
            {"Last", "Last" + std::to_string(i)},
            {"Note", i % 3 ? FixtureValue(nullptr) : FixtureValue(std::string("line\0two", 8))},
            {"Phone", "+1 555 0100 " + std::to_string(i)},
            {"Email", "p" + std::to_string(i) + "@example.com"}};
}

// One app table to carve. It names the schema to load, the table that receives inserts, the table
// whose records are read back, and what the carver should return for them.
struct TableCase {
    // Shown by SCOPED_TRACE when an expectation in that case fails.
    const char* label;
    const char* schemaFile;
    const char* prepareSql;   // run before the rows go in ("" for none)
    const char* table;        // where the rows are inserted
    const char* recordTable;  // the table whose b-tree holds the records
    // Layout number passed as CarveFile's second argument.
    int schema;
    int columnCount;          // as passed to the carver
    // Builds the column/value pairs of row i for InsertRows.
    RowMaker make;
    // Each deleted record must come back as its stored values padded with
    // empty ones up to this count; 0: it is not found at all.
    size_t values;
    bool rowIdFromCell;        // value 0 holds the cell's row id, not "0"
    bool zeroTextsLeftOut;     // texts holding a zero byte are dropped
};

// Built once, on first call, as a function-local static. Every caller gets the same vector by
// reference.
const std::vector<TableCase>& TableCases() {
    static const std::vector<TableCase> cases = {
        {"messages iOS 10", "sms.sql", "", "message", "message", 8, -1,
         [](int i) { return MessageRow(i, false); }, 60, false, false},
        {"messages iOS 11, nanosecond dates", "sms_ios11.2.sql", "", "message", "message", 8, 64,
         [](int i) { return MessageRow(i, true); }, 64, false, false},
        {"messages iOS 14", "sms_ios14.sql", "", "message", "message", 8, 74,
         [](int i) { return MessageRow(i, true); }, 74, false, false},
        {"contacts", "AddressBook.sql", "", "ABPerson", "ABPerson", 22, -1, PersonRow, 47, true, false},
        {"contacts of a release before PreferredChannel", "AddressBook.sql",
         "ALTER TABLE ABPerson DROP COLUMN PreferredChannel;", "ABPerson", "ABPerson", 22, -1, PersonRow, 47,
         true, false},
        {"contacts whose first and last names are missing", "AddressBook.sql", "", "ABPerson", "ABPerson", 22,
         -1,
         [](int i) {
             FixtureRow row = PersonRow(i);
             // Removes the first two entries, First and Last, so those columns are never set.
             // values is 0 for this case: none of these records may be carved.
             row.erase(row.begin(), row.begin() + 2);
             return row;
         },
         0, true, false},
        {"contact search texts", "AddressBook.sql", "", "ABPersonFullTextSearch",
         "ABPersonFullTextSearch_content", 7, -1, ContactSearchRow, 26, false, true},
        {"calls", "CallHistory.sql", "", "ZCALLRECORD", "ZCALLRECORD", 9, -1,
         [](int i) { return CallRow(i, true); }, 21, false, false},
        {"calls, 23 columns asked for", "CallHistory_23col.sql", "", "ZCALLRECORD", "ZCALLRECORD", 9, 23,
         [](int i) { return CallRow(i, false); }, 23, false, false},
        {"calls, 23 columns found by their layout", "CallHistory_23col.sql", "", "ZCALLRECORD", "ZCALLRECORD",
         9, -1, [](int i) { return CallRow(i, false); }, 23, false, false},
        {"calls of 21 columns asked for as 23", "CallHistory.sql", "", "ZCALLRECORD", "ZCALLRECORD", 9, 23,
         [](int i) { return CallRow(i, true); }, 0, false, false},
        {"calendar", "Calendar_67col.sql", "", "CalendarItem", "CalendarItem", 12, -1, CalendarRow, 67, false,
         false},
        {"note bodies", "NoteStore_ios10.3.3_119col.sql", "", "ZICNOTEDATA", "ZICNOTEDATA", 5, -1,
         NoteDataRow, 7, false, false},
        {"notes, 106 columns", "NoteStore_ios10_106col.sql", "", "ZICCLOUDSYNCINGOBJECT",
         "ZICCLOUDSYNCINGOBJECT", 14, -1, NoteObjectRow, 106, false, false},
        {"notes, 119 columns", "NoteStore_ios10.3.3_119col.sql", "", "ZICCLOUDSYNCINGOBJECT",
         "ZICCLOUDSYNCINGOBJECT", 15, -1, NoteObjectRow, 119, false, false},
        {"notes, 134 columns", "NoteStore_ios11.2_134col.sql", "", "ZICCLOUDSYNCINGOBJECT",
         "ZICCLOUDSYNCINGOBJECT", 16, -1, NoteObjectRow, 134, false, false},
        {"Safari history items", "Safari_History.sql", "", "history_items", "history_items", 21, -1,
         HistoryItemRow, 9, true, false},
        {"Safari visits", "Safari_History.sql", "", "history_visits", "history_visits", 10, -1,
         HistoryVisitRow, 13, false, false},
        {"WhatsApp messages", "WhatsApp_ChatStorage.sql", "", "ZWAMESSAGE", "ZWAMESSAGE", 17, -1, WhatsAppRow,
         34, false, false},
        {"WeChat contacts, user name first", "WeChat_WCDB_Contact.sql", "", "Friend", "Friend", 13, -1,
         FriendRow, 16, false, false},
        {"WeChat contacts, the 13 classic columns", "WeChat_WCDB_Contact.sql",
         "ALTER TABLE Friend DROP COLUMN dbContactEncryptSecret; ALTER TABLE Friend DROP COLUMN openIMAppid;"
         "ALTER TABLE Friend DROP COLUMN extFlag;",
         "Friend", "Friend", 13, -1, FriendRow, 13, false, false},
        {"WeChat contacts, user name last", "WeChat_WCDB_Contact_sorted.sql", "", "Friend", "Friend", 18, -1,
         FriendRow, 16, false, false},
        {"WeChat search messages", "WeChat_fts_message.sql", "", "fts_message_table_0",
         "fts_message_table_0_content", 1, -1, WeChatFtsRow, 8, false, false},
        {"WeChat search users", "WeChat_fts_message.sql", "", "fts_username_id", "fts_username_id", 2, -1,
         WeChatUserRow, 6, true, false},
        {"QQ search messages", "QQ_FTSMsg.sql", "", "tb_Index_c2cMsg", "tb_Index_c2cMsg_content", 0, -1,
         QqIndexRow, 13, false, false},
        {"QQ chat", "QQ_QQ_db.sql", "", "tb_c2cMsg_10001", "tb_c2cMsg_10001", 3, -1, QqChatRow, 51, false,
         false},
        {"QQ group chat", "QQ_QQ_db.sql", "", "tb_TroopMsg_20002", "tb_TroopMsg_20002", 4, -1, QqTroopRow, 25,
         false, false},
    };
    // The list stays alive for the whole run, so callers may keep references into it.
    return cases;
}

// Rows inserted into each table. The deleted indexes and their live neighbours 299 and 313 all
// fall inside this range.
constexpr int kRows = 600;
// Deleted rows lie mid-table, so that later inserts never reuse their space.
const std::vector<int> kDeleted = {300, 303, 306, 309, 312};

// Turns a record read back from SQLite into the row the carver should hand over for case c. The
// record is taken by value, so the caller's copy is left unchanged.
CarvedRow Expected(const TableCase& c, CarvedRow stored) {
    // When the carver cannot take the row id from the cell, it reports a row id value of 0
    // instead. The leading row id is replaced to match.
    if (!c.rowIdFromCell && !stored.values.empty() && stored.values[0].typeClass == kCarvedRowId)
        stored.values[0] = RowIdValue(0);
    auto& values = stored.values;
    // The erase starts at values.begin() + 1, so value 0 (the row id) is never removed. No NULL
    // padding is added in this branch, because positions no longer line up with columns.
    if (c.zeroTextsLeftOut) {
        values.erase(std::remove_if(values.begin() + 1, values.end(),
                                    [](const CarvedValue& v) {
                                        return v.typeClass == kCarvedText &&
                                               v.bytes().find('\0') != std::string::npos;
                                    }),
                     values.end());
    } else {
        // Pads with NULLs up to c.values and never shortens. For example, a contacts record of 45
        // stored values would gain 2 NULLs to reach 47. When values is 0, max leaves the record as
        // stored.
        values.resize(std::max(values.size(), c.values), NullValue());
    }
    return stored;
}

// Per case: build the table, capture five records before deleting them and two live neighbours,
// delete the five, then carve. Each record must come back exactly once, or never when values is 0.
TEST(CarverOnAppDatabases, FindsEveryDeletedRecordAsItWasStored) {
    for (const TableCase& c : TableCases()) {
        SCOPED_TRACE(c.label);
        // A fresh folder per case, so no case carves another's file.
        TempFolder folder;
        const std::string path = folder.Sub("app.db");
        std::vector<CarvedRow> deleted, live;
        {
            // The database object lives only inside this block. It is destroyed at the closing
            // brace, before CarveFile reads the file.
            AppDatabase db(path, c.schemaFile);
            // Skipped when prepareSql is the empty string. Otherwise its statements, such as
            // dropping a column, run before any insert.
            if (*c.prepareSql) db.Exec(c.prepareSql);
            // Row ids come back in insert order, so index i is the id of row i.
            const std::vector<int64_t> rowIds = InsertRows(db, c.table, kRows, c.make);
            std::vector<int64_t> doomed;
            for (int i : kDeleted) doomed.push_back(rowIds[static_cast<size_t>(i)]);
            // Records are read from recordTable while still live. For full-text-search tables,
            // that is the content table rather than the inserted one.
            for (int64_t id : doomed) deleted.push_back(StoredRecord(db.handle(), c.recordTable, id));
            // Rows 299 and 313 stay live, next to the deleted block.
            for (int i : {kDeleted.front() - 1, kDeleted.back() + 1})
                live.push_back(StoredRecord(db.handle(), c.recordTable, rowIds[static_cast<size_t>(i)]));
            // The delete must remove exactly the five chosen rows. A different count means the ids
            // did not match.
            ASSERT_EQ(db.Delete(c.table, "rowid IN (" + IdList(doomed) + ")"),
                      static_cast<int>(doomed.size()));
        }
        // columnCount -1 is passed as the cases give it. The cases also name exact widths, such as
        // 23 or 74.
        const CarveOutcome carved = CarveFile(path, c.schema, c.columnCount);
        ASSERT_EQ(carved.status, kCarveDone);

        for (const CarvedRow& stored : deleted) {
            const CarvedRow expected = Expected(c, stored);
            // For tables whose carver output holds the cell's row id, the count ignores that
            // value. The expected record was built with the id read from SQLite, which may not
            // match what the carver reads.
            const size_t found = c.rowIdFromCell ? CountIgnoringRowId(carved.rows, expected)
                                                 : CountOf(carved.rows, expected);
            // Exactly once: a duplicate would mean a cell was carved twice.
            EXPECT_EQ(found, c.values ? 1u : 0u) << ::testing::PrintToString(expected);
        }
        // Live cells are scanned too; their row id is intact in the cell.
        for (const CarvedRow& stored : live) {
            // Live records are matched with CountOf, including their row id value, for every case.
            EXPECT_EQ(CountOf(carved.rows, Expected(c, stored)), c.values ? 1u : 0u)
                << ::testing::PrintToString(Expected(c, stored));
        }
    }
}

// Integers come back from their big-endian bytes in as many bytes as SQLite
// gave them, doubles in "%f".
TEST(CarverOnAppDatabases, DecodesEachStoredNumberByItsSerialType) {
    // A value inserted through SQLite, paired with the carved value expected for it: type class,
    // text form and numeric field.
    struct NumberCase {
        FixtureValue stored;
        CarvedValue carved;
    };
    // memcpy copies each double's bit pattern into an int64_t without breaking aliasing rules. The
    // carved double is compared on those raw bits.
    double tenth = 0.1, negative = -2.5, huge = 1e20;
    int64_t tenthBits, negativeBits, hugeBits;
    std::memcpy(&tenthBits, &tenth, 8);
    std::memcpy(&negativeBits, &negative, 8);
    std::memcpy(&hugeBits, &huge, 8);
    // Integers sit at their width's edges. -200 is below -128 and needs 2 bytes, and 123456 is
    // above 32767 and needs 3. -8388608 is the least 24-bit value, 2147483647 the greatest 32-bit
    // value, and -140737488355328 is -2^47, the least 48-bit value.
    const std::vector<NumberCase> cases = {
        {int64_t{-200}, {kCarvedInt16, "-200", -200}},  // FF 38
        {int64_t{123456}, {kCarvedInt24, "123456", 123456}},  // 01 E2 40
        {int64_t{-1}, {kCarvedInt8, "-1", -1}},
        {int64_t{0}, {kCarvedZero, "0", 0}},
        {int64_t{1}, {kCarvedOne, "1", 1}},
        {int64_t{-8388608}, {kCarvedInt24, "-8388608", -8388608}},
        {int64_t{2147483647}, {kCarvedInt32, "2147483647", 2147483647}},
        {int64_t{-140737488355328}, {kCarvedInt48, "-140737488355328", -140737488355328}},
        {std::numeric_limits<int64_t>::min(),
         {kCarvedInt64, "-9223372036854775808", std::numeric_limits<int64_t>::min()}},
        {tenth, {kCarvedDouble, "0.100000", tenthBits}},
        {negative, {kCarvedDouble, "-2.500000", negativeBits}},
        {huge, {kCarvedDouble, "100000000000000000000.000000", hugeBits}},
    };
    // Twelve cases go into message rows 300 through 311, which are all deleted.
    constexpr int kFirst = 300;
    TempFolder folder;
    std::vector<int> deleted;
    for (size_t k = 0; k < cases.size(); ++k) deleted.push_back(kFirst + static_cast<int>(k));
    // The row maker adds the error column only to the twelve case rows. All other rows are plain
    // iOS 10 messages.
    BuildMessageStore(folder.Sub("sms.db"), 600, deleted, 4096, [&](int i) {
        FixtureRow row = MessageRow(i, false);
        if (i >= kFirst && i < kFirst + static_cast<int>(cases.size()))
            row.push_back({"error", cases[static_cast<size_t>(i - kFirst)].stored});
        return row;
    });

    // Rows are then picked out of the whole carve by guid.
    const CarveOutcome carved = CarveFile(folder.Sub("sms.db"), 8);
    // Position at which each 60-value carved message row is expected to hold the error column.
    constexpr size_t kErrorColumn = 14;
    for (size_t k = 0; k < cases.size(); ++k) {
        // Value 1 of a carved message row holds this guid, which identifies the case's record.
        const std::string guid = Guid('A', kFirst + static_cast<int>(k));
        SCOPED_TRACE(guid);
        size_t found = 0;
        for (const CarvedRow& row : carved.rows) {
            // Other widths are skipped: only rows read with the full 60-column layout count.
            if (row.values.size() != 60 || row.values[1].bytes() != guid) continue;
            ++found;
            EXPECT_EQ(row.values[kErrorColumn], cases[k].carved);
        }
        // Exactly one carved row per case: the deleted record, and no second copy.
        EXPECT_EQ(found, 1u);
    }
}

// A store rebuilt in a newer layout keeps old records in its freed pages.
// The 23-column switch lasts one page, so each page's records come back in
// their own width.
TEST(CarverOnAppDatabases, CallRecordsOfBothLayoutsInOneFile) {
    TempFolder folder;
    const std::string path = folder.Sub("CallHistory.storedata");
    std::vector<CarvedRow> expected;
    {
        AppDatabase db(path, "CallHistory.sql");
        // The old 21-column table is renamed so that the 23-column ZCALLRECORD can be created next
        // to it in the same file.
        db.Exec("ALTER TABLE ZCALLRECORD RENAME TO ZOLDCALLRECORD;");
        const std::string newSchema = LoadSchemaText("CallHistory_23col.sql");
        // Takes the CREATE TABLE ZCALLRECORD statement from the 23-column schema text. The end is
        // found from the start, and + 2 keeps the closing ");".
        const size_t from = newSchema.find("CREATE TABLE ZCALLRECORD");
        db.Exec(newSchema.substr(from, newSchema.find(");", from) + 2 - from));
        // Batches of a page or so each, alternating between the tables.
        std::vector<int64_t> oldIds, newIds;
        // Eight rounds of 25 rows per table, alternating, so the file's pages of the two tables
        // are interleaved.
        for (int batch = 0; batch < 8; ++batch) {
            // Old rows take indexes 0..199 and new rows 1000..1199, so no old record equals a new
            // one.
            const int first = batch * 25;
            auto oldRow = [&](int i) { return CallRow(first + i, true); };
            auto newRow = [&](int i) { return CallRow(1000 + first + i, false); };
            for (int64_t id : InsertRows(db, "ZOLDCALLRECORD", 25, oldRow)) oldIds.push_back(id);
            for (int64_t id : InsertRows(db, "ZCALLRECORD", 25, newRow)) newIds.push_back(id);
        }
        std::vector<int64_t> doomedOld, doomedNew;
        // i = 60, 80, 100, 120: four records of each table, in middle batches.
        for (size_t i = 60; i < 140; i += 20) {
            doomedOld.push_back(oldIds[i]);
            doomedNew.push_back(newIds[i]);
        }
        // Captured before the delete; old records come first in expected and new ones after.
        for (int64_t id : doomedOld) expected.push_back(StoredRecord(db.handle(), "ZOLDCALLRECORD", id));
        for (int64_t id : doomedNew) expected.push_back(StoredRecord(db.handle(), "ZCALLRECORD", id));
        db.Delete("ZOLDCALLRECORD", "rowid IN (" + IdList(doomedOld) + ")");
        db.Delete("ZCALLRECORD", "rowid IN (" + IdList(doomedNew) + ")");
    }
    // No column count is given, so each page's width must come from the records themselves.
    const CarveOutcome carved = CarveFile(path, 9);
    for (CarvedRow record : expected) {
        // The carver reports row id 0 for these records, so the expected leading row id is
        // replaced to match.
        record.values[0] = RowIdValue(0);
        EXPECT_EQ(CountOf(carved.rows, record), 1u) << ::testing::PrintToString(record);
    }
    // front() is an old-table record with 21 values and back() a new one with 23. Both widths were
    // checked above.
    EXPECT_EQ(expected.front().values.size(), 21u);
    EXPECT_EQ(expected.back().values.size(), 23u);
}

}  // namespace

namespace {

// Whether each stored value of `row` is one its column's rule accepts.
bool FitsRules(const CarvedRow& row, const std::vector<ColumnRule>& rules, bool textsDropped) {
    // When zero-byte texts are dropped, the row's positions no longer match the columns, so every
    // row is counted as fitting.
    if (textsDropped) return true;  // values left out: positions no longer match columns
    // Only positions present in both the row and the rules are checked. Extra values or extra
    // rules are ignored.
    for (size_t c = 0; c < row.values.size() && c < rules.size(); ++c) {
        const CarvedValue& value = row.values[c];
        // The row id value is not a stored column value, so no rule applies to it.
        if (value.typeClass == kCarvedRowId) continue;
        const ColumnRule rule = rules[c];
        // Texts fit either of the two text rules and blobs fit the blob rule. Every other class is
        // decided by RuleAccepts on its serial type.
        const bool fits = value.typeClass == kCarvedText   ? (rule & (kRuleText | kRuleText36)) != 0
                          : value.typeClass == kCarvedBlob ? (rule & kRuleBlob) != 0
                                                           : RuleAccepts(rule, value.typeClass);
        if (!fits) return false;
    }
    return true;
}

// A profile derived from the live table with the product's rules for it finds
// what the numbered layout made for that table finds: the same rows, from the
// same places, in the same order, live and deleted; what it leaves out is
// only what the table's declared types could never have held.
TEST(CarverOnAppDatabases, DerivedProfilesGiveTheRowsOfTheNumberedLayouts) {
    // A table carved twice: with numbered layout `layout`, and with a profile derived from the
    // table's declared columns and the product rules for that table.
    struct DerivedCase {
        const char* label;
        const char* schemaFile;
        const char* table;
        const char* recordTable;
        int layout;
        RowMaker make;
        bool rowIdFromCell;
    };
    const DerivedCase cases[] = {
        {"messages, 60 columns", "sms.sql", "message", "message", 8, [](int i) { return MessageRow(i, false); },
         false},
        {"calls, 21 columns", "CallHistory.sql", "ZCALLRECORD", "ZCALLRECORD", 9,
         [](int i) { return CallRow(i, true); }, false},
        {"calls, 23 columns", "CallHistory_23col.sql", "ZCALLRECORD", "ZCALLRECORD", 9,
         [](int i) { return CallRow(i, false); }, false},
        {"contacts, 47 columns", "AddressBook.sql", "ABPerson", "ABPerson", 22, PersonRow, true},
        {"contact search texts, 26 columns", "AddressBook.sql", "ABPersonFullTextSearch",
         "ABPersonFullTextSearch_content", 7, ContactSearchRow, false},
    };
    // Each case builds its own file as in the table cases. The column list is also read while the
    // database is open.
    for (const DerivedCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        const std::string path = folder.Sub("app.db");
        std::vector<CarvedRow> deleted;
        std::vector<TableColumn> columns;
        {
            AppDatabase db(path, c.schemaFile);
            const std::vector<int64_t> rowIds = InsertRows(db, c.table, kRows, c.make);
            std::vector<int64_t> doomed;
            for (int i : kDeleted) doomed.push_back(rowIds[static_cast<size_t>(i)]);
            for (int64_t id : doomed) deleted.push_back(StoredRecord(db.handle(), c.recordTable, id));
            ASSERT_EQ(db.Delete(c.table, "rowid IN (" + IdList(doomed) + ")"), static_cast<int>(doomed.size()));
            // Read from the record table, since that is the b-tree the carver reads.
            columns = TableColumns(db.handle(), c.recordTable);
        }
        // There must be product rules for every table listed here.
        const CarveTableRules* rules = ProductTableRules(c.recordTable);
        ASSERT_NE(rules, nullptr);
        // The numbered layout is given the table's exact column count, so both carves read the
        // same width.
        const CarveOutcome numbered = CarveFile(path, c.layout, static_cast<int>(columns.size()));
        // Held to the numbered layouts' own rules: their texts may be any bytes.
        CarveProfile derivedProfile = DeriveCarveProfile(columns, *rules);
        // cleanText is turned off on the carving copy only, so texts may hold any bytes, as they
        // can under the numbered layouts.
        derivedProfile.cleanText = false;
        const CarveOutcome derived = CarveFileWith(path, derivedProfile);
        // More rows than were inserted: deleted and other cells are carved too.
        ASSERT_GT(numbered.rows.size(), kRows);
        ASSERT_EQ(derived.status, kCarveDone);
        // The declared types are stricter than the numbered layouts: a row of
        // the numbered layout whose values a declared type refuses (index
        // cells read as a record) is the only kind the derived profile drops.
        const CarveProfile profile = DeriveCarveProfile(columns, *rules);
        // Rules for the table's full width. These decide which numbered rows the derived profile
        // must also return.
        const std::vector<ColumnRule> columnRules = profile.RulesFor(static_cast<int>(columns.size()));
        CarvedRowList expected;
        size_t refused = 0;
        for (const CarvedRow& row : numbered.rows) {
            // Rows whose values the declared types accept are kept in their numbered order. The
            // rest are only counted.
            if (FitsRules(row, columnRules, profile.dropTextWithZero))
                expected.push_back(row);
            else
                ++refused;
        }
        // At most 2% refused. For example, 650 numbered rows allow 650 / 50 = 13 refused.
        EXPECT_LE(refused, numbered.rows.size() / 50);
        ASSERT_EQ(derived.rows.size(), expected.size());
        // Same values and same place, row by row, so the order of the two carves must also match.
        for (size_t i = 0; i < derived.rows.size(); ++i) {
            ASSERT_EQ(derived.rows[i], expected[i]) << "row " << i;
            ASSERT_TRUE(derived.rows[i].SamePlace(expected[i])) << "row " << i;
        }
        // Not two empty lists: every deleted record is among them.
        for (CarvedRow record : deleted) {
            // Same row id handling as Expected above, driven by the case's rowIdFromCell flag.
            if (!c.rowIdFromCell) record.values[0] = RowIdValue(0);
            auto& values = record.values;
            // The zero-text filter follows the product rules' dropTextWithZero, matching what the
            // derived profile leaves out.
            if (rules->dropTextWithZero)
                values.erase(std::remove_if(values.begin() + 1, values.end(),
                                            [](const CarvedValue& v) {
                                                return v.typeClass == kCarvedText &&
                                                       v.bytes().find('\0') != std::string::npos;
                                            }),
                             values.end());
            // Each deleted record must appear exactly once in the derived carve.
            const size_t found =
                c.rowIdFromCell ? CountIgnoringRowId(derived.rows, record) : CountOf(derived.rows, record);
            EXPECT_EQ(found, 1u) << ::testing::PrintToString(record);
        }
    }
}

// What a column of each declared type may hold, by SQLite's affinity rules.
TEST(CarverOnAppDatabases, DeclaredTypesGiveTheirAffinitysSerialTypes) {
    // Serial types for integer affinity: NULL (0), the integer widths (1 to 6) and the constants
    // zero and one (8 and 9). Type 7, the double, is left out.
    const ColumnRule integers = RuleOf({0, 1, 2, 3, 4, 5, 6, 8, 9});
    // Affinities that may also store a double add serial type 7.
    const ColumnRule numbers = integers | RuleOf({7});
    const struct {
        const char* declared;
        ColumnRule rule;
    } cases[] = {
        {"INTEGER", integers},          {"BIGINT", integers},        {"int", integers},
        {"VARCHAR(255)", RuleOf({0}) | kRuleText}, {"TEXT", RuleOf({0}) | kRuleText},
        {"CLOB", RuleOf({0}) | kRuleText},          {"BLOB", RuleOf({0}) | kRuleBlob},
        {"REAL", numbers},             {"FLOAT", numbers},          {"DOUBLE", numbers},
        {"TIMESTAMP", numbers},        {"DATE", numbers},           {"BOOLEAN", numbers},
        {"NUMERIC", numbers},          {"STRING", numbers},         {"", kRuleAny},
        // The first rule that matches wins: INT before CHAR, CHAR before BLOB.
        {"CHARINT", integers},         {"CHARBLOB", RuleOf({0}) | kRuleText},
    };
    // The declared type text is passed as written, and it is printed when a case fails.
    for (const auto& c : cases) EXPECT_EQ(AffinityRule(c.declared), c.rule) << c.declared;

    // A row id alias is stored as NULL; a key of two columns is stored as it is.
    const CarveProfile alias = DeriveCarveProfile({{"id", "INTEGER", 1}, {"name", "TEXT", 0}}, {});
    // Column 1 is the key and takes only NULL. The TEXT column allows NULL and text.
    EXPECT_EQ(alias.RulesFor(2), (std::vector<ColumnRule>{RuleOf({0}), RuleOf({0}) | kRuleText}));
    const CarveProfile pair = DeriveCarveProfile({{"a", "INTEGER", 1}, {"b", "INTEGER", 2}}, {});
    // With key positions 1 and 2, neither column is treated as the row id. Both keep the full
    // integer rule.
    EXPECT_EQ(pair.RulesFor(2), (std::vector<ColumnRule>{integers, integers}));
}

}  // namespace
