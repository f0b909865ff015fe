// CDbSqlite, the extractor base: opening, whole-table reads, the caller's
// queries, table listing, and files that are no usable database.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "db/db_sqlite.h"
#include "platform/path_util.h"
#include "sqlite_files.h"
#include "temp_folder.h"

namespace {

struct PersonItem : BaseItem {
    int64_t id = 0;
    std::string name;
    double score = -1;
};

enum PeopleTable { kPeople = 0, kMissing = 1, kPadded = 2 };

// The smallest extractor: one record per row of "people".
class PeopleDB : public CDbSqlite {
public:
    std::string TableName(int tableIndex) override {
        switch (tableIndex) {
            case kPeople: return "people";
            case kMissing: return "no_such_table";
            case kPadded: return paddedName;
            default: return "";
        }
    }

    void ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) override {
        if (tableIndex == kPeople || tableIndex == kPadded) {
            auto person = std::make_unique<PersonItem>();
            person->id = query.getInt64Field(query.fieldIndex("id"));
            person->name = query.getStringField(query.fieldIndex("name"));
            const int score = query.fieldIndex("score");
            if (score >= 0)
                person->score = query.getFloatField(score, -1);
            record = std::move(person);
            return;
        }
        CDbSqlite::ReadRow(tableIndex, record, query);
    }

    std::string paddedName;
};

std::vector<std::string> Names(const RecordList& records) {
    std::vector<std::string> names;
    for (const auto& record : records) {
        if (const auto* person = dynamic_cast<const PersonItem*>(record.get()))
            names.push_back(person->name);
        else if (const auto* table = dynamic_cast<const DBITEM_TbNameList*>(record.get()))
            names.push_back(table->name);
    }
    return names;
}

class CDbSqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = folder_.Sub("people.db");
        dbtest::MakeDatabase(path_,
                             "CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, score REAL, n INTEGER);"
                             "INSERT INTO people VALUES(1, 'Ann', 1.5, 1);"
                             "INSERT INTO people VALUES(2, 'Bo', NULL, 2);"
                             "INSERT INTO people VALUES(3, 'Z\xC3\xA9', 3.0, -9223372036854775808);"
                             "CREATE TABLE pets(id INTEGER PRIMARY KEY, owner INTEGER);"
                             "CREATE TABLE \"o'brien\"(x);"
                             "CREATE INDEX people_name ON people(name);"
                             "CREATE VIEW people_view AS SELECT * FROM people;");
    }

    TempFolder folder_;
    std::string path_;
    PeopleDB db_;
};

TEST_F(CDbSqliteTest, OpenOfAMissingFileFailsWithoutCreatingIt) {
    const std::string missing = folder_.Sub("absent.db");
    EXPECT_EQ(db_.Open(missing.c_str(), 0), 0);
    EXPECT_FALSE(db_.isOpen());
    EXPECT_EQ(db_.mode(), 0);
    EXPECT_EQ(db_.path(), missing);
    EXPECT_EQ(db_.folder(), folder_.path() + "/");

    RecordList records;
    EXPECT_EQ(db_.ReadTable(records, kPeople), 0);
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(db_.isOpen());
    EXPECT_FALSE(platform::PathExists(missing));

    PeopleDB unnamed;
    EXPECT_EQ(unnamed.Open(nullptr, 3), 0);
    EXPECT_EQ(unnamed.mode(), 3);
    EXPECT_EQ(unnamed.EnsureOpen(), 0);
}

TEST_F(CDbSqliteTest, ReadsAWholeTableThroughTheExtractor) {
    EXPECT_EQ(db_.mode(), -1);
    ASSERT_EQ(db_.Open(path_.c_str(), 0), 1);
    EXPECT_TRUE(db_.isOpen());

    RecordList records;
    EXPECT_EQ(db_.ReadTable(records, kPeople), 4);
    ASSERT_EQ(records.size(), 3u);
    const auto& bo = dynamic_cast<const PersonItem&>(*records[1]);
    EXPECT_EQ(bo.id, 2);
    EXPECT_EQ(bo.score, -1);  // NULL
    EXPECT_EQ(Names(records), (std::vector<std::string>{"Ann", "Bo", "Z\xC3\xA9"}));

    // A second read appends.
    EXPECT_EQ(db_.ReadTable(records, kPeople), 4);
    EXPECT_EQ(records.size(), 6u);
}

TEST_F(CDbSqliteTest, MissingTableGivesNoRecordsAndLeavesTheFileUsable) {
    ASSERT_EQ(db_.Open(path_.c_str(), 0), 1);
    RecordList records;
    EXPECT_EQ(db_.ReadTable(records, kMissing), 0);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(db_.ReadTable(records, kPeople), 4);
    EXPECT_EQ(records.size(), 3u);
}

TEST_F(CDbSqliteTest, CloseIsHarmlessTwiceAndReadsReopen) {
    ASSERT_EQ(db_.Open(path_.c_str(), 0), 1);
    db_.Close();
    db_.Close();
    EXPECT_FALSE(db_.isOpen());

    RecordList records;
    EXPECT_EQ(db_.ReadTable(records, kPeople), 4);
    EXPECT_EQ(records.size(), 3u);
    EXPECT_TRUE(db_.isOpen());
    db_.Close();
    EXPECT_EQ(db_.RunQueryOnOpen(kPeople, "SELECT * FROM people;", records), 0);
    EXPECT_EQ(records.size(), 3u);
}

TEST_F(CDbSqliteTest, StatementTextIsLimitedTo8192Bytes) {
    ASSERT_EQ(db_.Open(path_.c_str(), 0), 1);
    const size_t frame = std::string("Select * From ;").size();
    struct Case {
        size_t statementBytes;
        size_t expectedRecords;
    };
    for (const Case c : {Case{8191, 3}, Case{8192, 0}, Case{100000, 0}}) {
        db_.paddedName = "people" + std::string(c.statementBytes - frame - 6, ' ');
        RecordList records;
        db_.ReadTable(records, kPadded);
        EXPECT_EQ(records.size(), c.expectedRecords) << c.statementBytes;
    }
}

TEST_F(CDbSqliteTest, RunQueryBindsParameters) {
    ASSERT_EQ(db_.Open(path_.c_str(), 0), 1);
    struct Case {
        SqlParams params;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{int64_t{1}, std::string("Bo")}, {"Bo"}},
        {{int64_t{0}, std::string("x' or '1'='1")}, {}},
        {{int64_t{1}, std::string("%")}, {"Bo", "Z\xC3\xA9"}},
    };
    for (const Case& c : cases) {
        RecordList records;
        EXPECT_EQ(db_.RunQuery(kPeople, "SELECT id, name FROM people WHERE id > ? AND name LIKE ? ORDER BY id;",
                               records, c.params),
                  1);
        EXPECT_EQ(Names(records), c.names);
    }
}

TEST_F(CDbSqliteTest, RunQueryKeepsTheRowsReadBeforeAnError) {
    ASSERT_EQ(db_.Open(path_.c_str(), 0), 1);
    // abs() of the smallest integer fails on the row with id 3.
    RecordList records;
    EXPECT_EQ(db_.RunQuery(kPeople, "SELECT id, name, abs(n) FROM people ORDER BY id;", records), 1);
    EXPECT_EQ(Names(records), (std::vector<std::string>{"Ann", "Bo"}));

    RecordList failsFirst;
    EXPECT_EQ(db_.RunQuery(kPeople, "SELECT id, name, abs(n) FROM people ORDER BY id DESC;", failsFirst), 0);
    EXPECT_TRUE(failsFirst.empty());

    RecordList syntax;
    EXPECT_EQ(db_.RunQuery(kPeople, "SELEC id FROM people;", syntax), 0);
    EXPECT_EQ(db_.RunQuery(kPeople, "SELECT id, name FROM people WHERE id = ?;", syntax), 0);
    EXPECT_TRUE(syntax.empty());

    // The connection is still good after all that.
    RecordList after;
    EXPECT_EQ(db_.RunQuery(kPeople, "SELECT id, name FROM people WHERE id = 3;", after), 1);
    EXPECT_EQ(after.size(), 1u);
}

TEST_F(CDbSqliteTest, ListTablesGivesTableDefinitionsOnly) {
    ASSERT_EQ(db_.Open(path_.c_str(), 0), 1);
    RecordList records;
    db_.ListTables("%", records);
    EXPECT_EQ(Names(records), (std::vector<std::string>{"people", "pets", "o'brien"}));
    for (const auto& record : records) {
        const auto& table = dynamic_cast<const DBITEM_TbNameList&>(*record);
        EXPECT_EQ(table.type, "table");
        EXPECT_EQ(table.tableName, table.name);
        EXPECT_GT(table.rootPage, 1);
        EXPECT_EQ(table.sql.rfind("CREATE TABLE ", 0), 0u) << table.sql;
    }
}

TEST_F(CDbSqliteTest, ListTablesTakesThePatternAsData) {
    ASSERT_EQ(db_.Open(path_.c_str(), 0), 1);
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"pe%", {"people", "pets"}},
        {"PEOPLE", {"people"}},  // LIKE ignores ASCII case
        {"o'brien", {"o'brien"}},
        {"'", {}},
        {"' or '1'='1", {}},
        {"%' or type='index' --", {}},
        {"people'; DROP TABLE people; --", {}},
    };
    for (const Case& c : cases) {
        RecordList records;
        db_.ListTables(c.pattern, records);
        EXPECT_EQ(Names(records), c.names) << c.pattern;
    }
    RecordList stillThere;
    EXPECT_EQ(db_.ReadTable(stillThere, kPeople), 4);
    EXPECT_EQ(stillThere.size(), 3u);
}

// Bytes that are no usable database: no records, no crash.
TEST_F(CDbSqliteTest, FilesThatAreNoDatabaseGiveNoRecords) {
    const std::string good = dbtest::ReadBytes(path_);
    ASSERT_GT(good.size(), 4096u * 3);
    std::mt19937 random(20240501);
    auto noise = [&random](size_t size) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xff);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "name,number\nAnn,1\n"},
        {"random page", noise(4096)},
        {"random short", noise(100)},
        {"header only", good.substr(0, 100)},
        {"first half page", good.substr(0, 2048)},
        {"first page only", good.substr(0, 4096)},
        {"header then noise", good.substr(0, 100) + noise(good.size() - 100)},
        {"cut inside a table page", good.substr(0, 4096 + 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.Sub(std::string(c.name) + ".db");
        dbtest::WriteBytes(path, c.bytes);
        PeopleDB db;
        db.Open(path.c_str(), 0);
        RecordList records;
        db.ReadTable(records, kPeople);
        db.RunQuery(kPeople, "SELECT * FROM people;", records);
        EXPECT_TRUE(records.empty());
        RecordList tables;
        db.ListTables("%", tables);  // may still list what page 1 holds
        db.Close();
        EXPECT_EQ(dbtest::ReadBytes(path), c.bytes);
    }
}

}  // namespace
