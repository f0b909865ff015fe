// The column maps of the three stores on every iOS layout we hold: live rows
// read by column name whatever the column order or count, a missing optional
// column left empty, a missing key column skipping the pass with a notice
// and a run log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app_database.h"
#include "carver/carved_row.h"
#include "db/db_sqlite.h"
#include "extract/system/address_book_db.h"
#include "extract/system/call_history_db.h"
#include "extract/system/message_db.h"
#include "run_sandbox.h"
#include "temp_folder.h"

namespace {

// A read-only view of one store file, without an extractor's own passes.
class PlainStore : public CDbSqlite {
public:
    explicit PlainStore(const std::string& path) { Open(path.c_str(), 0); }
    std::string TableName(int) override { return std::string(); }
};

struct RecordingNotices : NoticeSink {
    void Notice(const AnalysisNotice& notice) override { notices.push_back(notice); }
    std::vector<AnalysisNotice> notices;
};

template <class Record>
std::vector<std::unique_ptr<Record>> LiveRows(const std::string& path, const TableMap<Record>& map,
                                              RecordingNotices* notices = nullptr, bool* read = nullptr) {
    PlainStore store(path);
    std::vector<std::unique_ptr<Record>> rows;
    const bool ran = ReadLiveRows(store, map, notices, [&](std::unique_ptr<Record> row) { rows.push_back(std::move(row)); });
    if (read) *read = ran;
    return rows;
}

CarvedValue DoubleValue(double real) {
    int64_t bits = 0;
    std::memcpy(&bits, &real, sizeof bits);
    return CarvedValue{kCarvedDouble, std::to_string(real), bits};
}

// Whatever class a carved value came back in, the decoders read it, and an
// integer becomes a real by value, never by reinterpreting its bits.
TEST(TableMaps, CarvedValuesOfEveryClassDecode) {
    struct Case {
        const char* label;
        CarvedValue value;
        int64_t integer;
        int32_t low32;
        double real;
    } const cases[] = {
        {"32-bit date", {kCarvedInt32, "500000000", 500000000}, 500000000, 500000000, 500000000.0},
        {"fractional date", DoubleValue(500000000.5), 500000000, 500000000, 500000000.5},
        {"negative 16-bit", {kCarvedInt16, "-200", -200}, -200, -200, -200.0},
        {"48-bit keeps its low half", {kCarvedInt48, "4294967301", 4294967301}, 4294967301, 5, 4294967301.0},
        {"zero", {kCarvedZero, "0", 0}, 0, 0, 0.0},
        {"one", {kCarvedOne, "1", 1}, 1, 1, 1.0},
        {"row id", {kCarvedRowId, "42", -1}, 42, 42, 42.0},
        {"NULL", {kCarvedNull, "", -1}, 0, 0, 0.0},
        {"text of digits", {kCarvedText, "123", -1}, 123, 123, 123.0},
        {"blob", {kCarvedBlob, std::string("\xff\xfe", 2), -1}, 0, 0, 0.0},
        {"double past the 64-bit range", DoubleValue(1e300), 0, 0, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const StoredValue stored = StoredValueOf(c.value);
        EXPECT_EQ(Integer(stored), c.integer);
        EXPECT_EQ(Integer32(stored), c.low32);
        EXPECT_EQ(Real(stored), c.real);
    }
    EXPECT_EQ(Integer(StoredValueOf(DoubleValue(std::numeric_limits<double>::quiet_NaN()))), 0);
    EXPECT_EQ(WideText(StoredValueOf({kCarvedText, "\xe4\xbd\xa0", -1})), L"\x4f60");
}

TEST(TableMaps, MessagesOfEveryLayoutAreReadByName) {
    for (const char* schema : {"sms.sql", "sms_ios11.2.sql", "sms_ios14.sql"}) {
        SCOPED_TRACE(schema);
        TempFolder folder;
        {
            AppDatabase db(folder.Sub("sms.db"), schema);
            db.Insert("handle", {"ROWID", "id", "service"}, {int64_t{7}, std::string("+8613800000001"), std::string("SMS")});
            db.Insert("message", {"ROWID", "guid", "text", "handle_id", "date", "is_sent", "account"},
                      {int64_t{42}, std::string("GUID-42"), std::string("你好"), int64_t{7},
                       int64_t{600000000000000000}, int64_t{1}, std::string("e:me@example.com")});
        }
        const auto messages = LiveRows(folder.Sub("sms.db"), MessageMap());
        ASSERT_EQ(messages.size(), 1u);
        const DBITEM_Message& message = *messages.front();
        EXPECT_EQ(message.RowId, 42);
        EXPECT_EQ(message.Guid, "GUID-42");
        EXPECT_EQ(message.Text, u8"你好");
        EXPECT_EQ(message.HandleId, 7);
        EXPECT_EQ(message.IsSent, 1);
        EXPECT_EQ(message.Account, "e:me@example.com");
        EXPECT_EQ(static_cast<int64_t>(message.time), 600000000 + 978307200);  // nanoseconds since 2001

        const auto handles = LiveRows(folder.Sub("sms.db"), HandleMap());
        ASSERT_EQ(handles.size(), 1u);
        EXPECT_EQ(handles.front()->RowId, 7);
        EXPECT_EQ(handles.front()->Address, L"+8613800000001");
    }
}

TEST(TableMaps, CallsOfBothLayoutsAreReadByName) {
    for (const char* schema : {"CallHistory.sql", "CallHistory_23col.sql"}) {
        SCOPED_TRACE(schema);
        TempFolder folder;
        {
            AppDatabase db(folder.Sub("calls.db"), schema);
            db.Insert("ZCALLRECORD", {"Z_PK", "Z_ENT", "ZORIGINATED", "ZDATE", "ZDURATION", "ZADDRESS", "ZUNIQUE_ID"},
                      {int64_t{3}, int64_t{2}, int64_t{1}, 500000000.5, 61.0, std::string("10086"),
                       std::string("0D6C2B0E-5A7B-4C3E-9F1A-2B3C4D5E6F70")});
        }
        const auto calls = LiveRows(folder.Sub("calls.db"), CallRecordMap());
        ASSERT_EQ(calls.size(), 1u);
        const DBITEM_CallHistory& call = *calls.front();
        EXPECT_EQ(call.Z_PK, 3);
        EXPECT_EQ(call.ZORIGINATED, 1);
        EXPECT_DOUBLE_EQ(call.time, 500000000.5 + 978307200);
        EXPECT_FLOAT_EQ(call.ZDURATION, 61.0f);
        EXPECT_EQ(call.ZADDRESS, L"10086");
        EXPECT_EQ(call.ZUNIQUE_ID, "0D6C2B0E-5A7B-4C3E-9F1A-2B3C4D5E6F70");
    }
}

TEST(TableMaps, PersonsAndTheirValuesAreReadByName) {
    TempFolder folder;
    {
        AppDatabase db(folder.Sub("ab.db"), "AddressBook.sql");
        db.Insert("ABPerson", {"ROWID", "First", "Last", "Nickname", "ModificationDate", "guid"},
                  {int64_t{5}, std::string("Lei"), std::string("Li"), std::string("Xiao Li"), int64_t{0},
                   std::string("3C7E0B5A-1D2F-4E6A-8B9C-0D1E2F3A4B5C")});
        db.Insert("ABMultiValue", {"UID", "record_id", "property", "identifier", "value", "guid"},
                  {int64_t{9}, int64_t{5}, int64_t{3}, int64_t{0}, std::string("138 0000 0002"),
                   std::string("5E6F7A8B-9C0D-4E1F-8A2B-3C4D5E6F7A8B")});
    }
    const auto persons = LiveRows(folder.Sub("ab.db"), PersonMap());
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons.front()->RowId, 5);
    EXPECT_EQ(persons.front()->DisplayName, L"Xiao Li");
    EXPECT_EQ(persons.front()->time, 0);  // no date stays no date
    const auto values = LiveRows(folder.Sub("ab.db"), MultiValueMap());
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.front()->recordId, 5);
    EXPECT_EQ(values.front()->property, 3);
    EXPECT_EQ(values.front()->value, L"138 0000 0002");
}

// A message table laid out by another writer: extra columns before, between
// and after the known ones, the known ones in another order, and without
// the optional "account".
constexpr const char* kRearrangedMessages =
    "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY, id TEXT);"
    "CREATE TABLE message (extra_first TEXT, is_sent INTEGER, text TEXT, extra_middle BLOB,"
    " ROWID INTEGER PRIMARY KEY, date INTEGER, guid TEXT, handle_id INTEGER, extra_last INTEGER);";

TEST(TableMaps, ExtraColumnsElsewhereAreSkippedAndValuesStayAlignedByName) {
    TempFolder folder;
    {
        AppDatabase db(folder.Sub("sms.db"), "");
        db.Exec(kRearrangedMessages);
        db.Insert("message",
                  {"extra_first", "is_sent", "text", "extra_middle", "ROWID", "date", "guid", "handle_id", "extra_last"},
                  {std::string("x"), int64_t{0}, std::string("hello"), std::vector<uint8_t>{1, 2}, int64_t{11},
                   int64_t{500000000}, std::string("G-11"), int64_t{1}, int64_t{99}});
    }
    RecordingNotices notices;
    const auto messages = LiveRows(folder.Sub("sms.db"), MessageMap(), &notices);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(notices.notices.empty());
    EXPECT_EQ(messages.front()->RowId, 11);
    EXPECT_EQ(messages.front()->Text, "hello");
    EXPECT_EQ(messages.front()->Guid, "G-11");
    EXPECT_EQ(messages.front()->HandleId, 1);
    EXPECT_EQ(messages.front()->Account, "");  // the table has none
}

TEST(TableMaps, AMissingKeyColumnSkipsThePassWithANoticeAndALogLine) {
    struct Case {
        const char* create;
        const char* table;
        std::vector<std::string> missing;
    } cases[] = {
        {"CREATE TABLE message (ROWID INTEGER PRIMARY KEY, guid TEXT, text TEXT, handle_id INTEGER);", "message",
         {"is_sent"}},
        {"CREATE TABLE message (ROWID INTEGER PRIMARY KEY, guid TEXT, text TEXT);", "message",
         {"handle_id", "is_sent"}},
        {"CREATE TABLE other (a TEXT);", "message", {"*"}},  // no table at all
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.create);
        RunSandbox sandbox;
        TempFolder folder;
        {
            AppDatabase db(folder.Sub("sms.db"), "");
            db.Exec(each.create);
            if (std::string(each.create).find("message") != std::string::npos)
                db.Exec("INSERT INTO message (ROWID, text) VALUES (1, 'lost without a sender')");
        }
        RecordingNotices notices;
        bool read = true;
        EXPECT_TRUE(LiveRows(folder.Sub("sms.db"), MessageMap(), &notices, &read).empty());
        EXPECT_FALSE(read);
        ASSERT_EQ(notices.notices.size(), 1u);
        const AnalysisNotice& notice = notices.notices.front();
        EXPECT_EQ(notice.code, "layout_not_recognised");
        EXPECT_EQ(notice.file, folder.Sub("sms.db"));
        EXPECT_EQ(notice.table, each.table);
        EXPECT_EQ(notice.missing, each.missing);
        const std::vector<std::string> log = sandbox.RunFileLines("log.txt");
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.back().find("layout_not_recognised"), std::string::npos) << log.back();
    }
}

std::string Guid36(char tag, int index) {
    std::string guid = std::to_string(index);
    guid.insert(0, 8 - guid.size(), '0');
    return tag + guid.substr(1) + "-0000-4000-8000-000000000000";
}

// A store large enough to be carved on several processors gives the rows,
// and their places, of a carve in one run, in the same order.
TEST(TableMaps, AStoreCarvedInPartsGivesTheRowsOfOneCarve) {
    TempFolder folder;
    {
        AppDatabaseOptions options;
        options.pageSize = 1024;
        AppDatabase db(folder.Sub("sms.db"), "sms.sql", options);
        db.Exec("BEGIN");
        for (int i = 1; i <= 30000; ++i)
            // Guids of 36 characters, as the carver recognises the rows by.
            db.Insert("message", {"ROWID", "guid", "account_guid", "text", "handle_id", "date", "date_read", "is_sent"},
                      {int64_t{i}, Guid36('A', i), Guid36('B', i), "message number " + std::to_string(i),
                       int64_t{1}, int64_t{500000000 + i}, int64_t{0}, int64_t{i % 2}});
        db.Exec("COMMIT");
        db.Delete("message", "ROWID % 97 = 0");
    }
    PlainStore store(folder.Sub("sms.db"));
    struct Found {
        uint32_t page;
        uint64_t offset;
        std::string text;
        bool operator==(const Found& other) const {
            return page == other.page && offset == other.offset && text == other.text;
        }
    };
    const std::vector<const char*> names = {"text", "handle_id", "is_sent"};
    const std::vector<bool> keys = {false, true, true};
    const auto carve = [&](size_t parts) {
        std::vector<std::vector<Found>> found(parts);
        EXPECT_TRUE(CarveMappedRows(store, "message", names, keys, nullptr, parts,
                                    [&](size_t part, const StoredValue* values, const CarvedPlace& place) {
                                        found[part].push_back({place.page, place.offset, Utf8Text(values[0])});
                                    }));
        std::vector<Found> joined;
        for (const std::vector<Found>& rows : found) joined.insert(joined.end(), rows.begin(), rows.end());
        return joined;
    };
    const std::vector<Found> whole = carve(1);
    ASSERT_EQ(whole.size(), 30000u / 97);  // the deleted rows: the free space holds no live one
    for (size_t parts : {2, 3, 4}) {
        SCOPED_TRACE(parts);
        EXPECT_TRUE(carve(parts) == whole);
    }
}

}  // namespace
