// The SQLite wrapper: error texts, result-set access and bound parameters,
// over real database files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "db/sqlite_db.h"
#include "db/sqlite_exception.h"
#include "db/sqlite_query.h"
#include "sqlite_files.h"
#include "temp_folder.h"

namespace {

// Runs `action` and returns the text of the CppSQLite3Exception it raises.
template <typename Action>
std::string RaisedMessage(Action&& action) {
    try {
        action();
    } catch (const CppSQLite3Exception& e) {
        return e.errorMessage();
    }
    return "(nothing raised)";
}

TEST(CppSQLite3Exception, MessageIsCodeNameCodeAndDetail) {
    struct Case {
        int code;
        const char* expected;
    };
    const Case cases[] = {
        {SQLITE_OK, "SQLITE_OK[0]: detail"},
        {SQLITE_ERROR, "SQLITE_ERROR[1]: detail"},
        {SQLITE_BUSY, "SQLITE_BUSY[5]: detail"},
        {SQLITE_CANTOPEN, "SQLITE_CANTOPEN[14]: detail"},
        {SQLITE_RANGE, "SQLITE_RANGE[25]: detail"},
        {SQLITE_NOTADB, "SQLITE_NOTADB[26]: detail"},
        {SQLITE_ROW, "SQLITE_ROW[100]: detail"},
        {SQLITE_DONE, "SQLITE_DONE[101]: detail"},
        {CPPSQLITE_ERROR, "CPPSQLITE_ERROR[1000]: detail"},
        {SQLITE_NOTICE, "UNKNOWN_ERROR[27]: detail"},
        {SQLITE_IOERR_SHORT_READ, "UNKNOWN_ERROR[522]: detail"},
        {SQLITE_CONSTRAINT_UNIQUE, "UNKNOWN_ERROR[2067]: detail"},
        {-1, "UNKNOWN_ERROR[-1]: detail"},
    };
    for (const Case& c : cases) {
        const CppSQLite3Exception e(c.code, "detail");
        EXPECT_STREQ(e.errorMessage(), c.expected);
        EXPECT_STREQ(e.what(), c.expected);
        EXPECT_EQ(e.errorCode(), c.code);
    }
}

TEST(CppSQLite3Exception, NamesEveryPrimaryCode) {
    const char* const names[] = {
        "SQLITE_OK",        "SQLITE_ERROR",    "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",      "SQLITE_LOCKED",   "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",     "SQLITE_CORRUPT",  "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL",  "SQLITE_EMPTY",    "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH",  "SQLITE_MISUSE",   "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE",     "SQLITE_NOTADB"};
    for (int code = 0; code <= 26; ++code)
        EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(code), names[code]) << code;
    EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(100), "SQLITE_ROW");
    EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(101), "SQLITE_DONE");
    EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(1000), "CPPSQLITE_ERROR");
    EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(102), "UNKNOWN_ERROR");
}

class SqliteWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = folder_.Sub("wrapper.db");
        dbtest::MakeDatabase(path_,
                             "CREATE TABLE five(a INTEGER, b REAL, c TEXT, d BLOB, e);"
                             "INSERT INTO five VALUES(9007199254740993, 2.5, 'gr\xC3\xBC\xC3\x9F', x'00FF10', NULL);"
                             "INSERT INTO five VALUES(-7, -0.125, '', x'', 'last');"
                             "CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT);"
                             "INSERT INTO people(name) VALUES('Ann'), ('O''Brien'), ('Bo');");
        db_.open(path_);
    }

    TempFolder folder_;
    std::string path_;
    CppSQLite3DB db_;
};

TEST_F(SqliteWrapper, ReadsTypedFieldsAndNullDefaults) {
    CppSQLite3Query q = db_.execQuery("SELECT a, b, c, d, e FROM five ORDER BY rowid;");
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.numFields(), 5);
    EXPECT_EQ(q.getInt64Field(0), INT64_C(9007199254740993));
    EXPECT_DOUBLE_EQ(q.getFloatField(1), 2.5);
    EXPECT_STREQ(q.getStringField(2), "gr\xC3\xBC\xC3\x9F");
    int length = -1;
    const unsigned char* blob = q.getBlobField(3, length);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob), 3), std::string("\x00\xFF\x10", 3));
    EXPECT_EQ(q.fieldDataType(0), SQLITE_INTEGER);
    EXPECT_EQ(q.fieldDataType(3), SQLITE_BLOB);
    EXPECT_TRUE(q.fieldIsNull(4));
    EXPECT_EQ(q.fieldValue(4), nullptr);
    EXPECT_STREQ(q.getStringField(4, "none"), "none");
    EXPECT_EQ(q.getIntField(4, 42), 42);
    EXPECT_EQ(q.getInt64Field(4, -3), -3);
    EXPECT_DOUBLE_EQ(q.getFloatField(4, 1.5), 1.5);
    EXPECT_EQ(q.getBlobField(4, length), nullptr);
    EXPECT_EQ(length, 0);

    q.nextRow();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.getIntField(0), -7);
    EXPECT_STREQ(q.getStringField(2, "null"), "");  // empty text is not NULL
    EXPECT_STREQ(q.getStringField(4), "last");

    q.nextRow();
    EXPECT_TRUE(q.eof());
    q.nextRow();  // past the end it stays there, never running the statement again
    EXPECT_TRUE(q.eof());
}

TEST_F(SqliteWrapper, FindsColumnsByExactName) {
    CppSQLite3Query q = db_.execQuery("SELECT id, name AS Name FROM people;");
    EXPECT_EQ(q.fieldIndex("id"), 0);
    EXPECT_EQ(q.fieldIndex("Name"), 1);
    EXPECT_EQ(q.fieldIndex("name"), -1);
    EXPECT_EQ(q.fieldIndex("ID"), -1);
    EXPECT_EQ(q.fieldIndex(nullptr), -1);
    EXPECT_STREQ(q.fieldName(1), "Name");
}

TEST_F(SqliteWrapper, EmptyResultKeepsItsColumns) {
    CppSQLite3Query q = db_.execQuery("SELECT id, name FROM people WHERE id < 0;");
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.numFields(), 2);
}

TEST_F(SqliteWrapper, BindsParametersAsData) {
    struct Case {
        std::string sql;
        SqlParams params;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"SELECT name FROM people WHERE name = ?;", {std::string("O'Brien")}, {"O'Brien"}},
        {"SELECT name FROM people WHERE name = ?;", {std::string("x' or '1'='1")}, {}},
        {"SELECT name FROM people WHERE id > ? AND id < ? ORDER BY id;", {int64_t{1}, 3.5}, {"O'Brien", "Bo"}},
        {"SELECT name FROM people WHERE name LIKE ? ORDER BY id;", {std::string("%o%")}, {"O'Brien", "Bo"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (CppSQLite3Query q = db_.execQuery(c.sql, c.params); !q.eof(); q.nextRow())
            names.push_back(q.getStringField(0));
        EXPECT_EQ(names, c.names) << c.sql;
    }

    CppSQLite3Query echo = db_.execQuery("SELECT ?, ?, ?;", {std::numeric_limits<int64_t>::min(), -0.25,
                                                             std::string("caf\xC3\xA9")});
    EXPECT_EQ(echo.getInt64Field(0), std::numeric_limits<int64_t>::min());
    EXPECT_DOUBLE_EQ(echo.getFloatField(1), -0.25);
    EXPECT_STREQ(echo.getStringField(2), "caf\xC3\xA9");
}

TEST_F(SqliteWrapper, RaisesTheLayersOwnErrors) {
    EXPECT_EQ(RaisedMessage([&] {
                  CppSQLite3Query q = db_.execQuery("SELECT a, b, c, d, e FROM five;");
                  q.getStringField(5);
              }),
              "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    EXPECT_EQ(RaisedMessage([&] {
                  CppSQLite3Query q = db_.execQuery("SELECT a, b, c, d, e FROM five;");
                  q.getIntField(-1);
              }),
              "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    EXPECT_EQ(RaisedMessage([] { CppSQLite3Query().eof(); }),
              "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
    EXPECT_EQ(RaisedMessage([&] {
                  CppSQLite3Query first = db_.execQuery("SELECT id FROM people;");
                  CppSQLite3Query second = std::move(first);
                  EXPECT_EQ(second.getIntField(0), 1);
                  first.numFields();
              }),
              "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
    EXPECT_EQ(RaisedMessage([&] { db_.execQuery("SELECT ?;", {}); }),
              "CPPSQLITE_ERROR[1000]: Wrong number of bound parameters");
    EXPECT_EQ(RaisedMessage([&] { db_.execQuery("SELECT 1;", {int64_t{1}}); }),
              "CPPSQLITE_ERROR[1000]: Wrong number of bound parameters");
    EXPECT_EQ(RaisedMessage([&] { db_.execQuery("  -- nothing here\n"); }),
              "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");

    CppSQLite3DB closed;
    EXPECT_EQ(RaisedMessage([&] { closed.execQuery("SELECT 1;"); }), "CPPSQLITE_ERROR[1000]: Database not open");
    EXPECT_EQ(RaisedMessage([&] { closed.commit(); }), "CPPSQLITE_ERROR[1000]: Database not open");
}

TEST_F(SqliteWrapper, RaisesSqliteErrorsWithItsMessage) {
    EXPECT_EQ(RaisedMessage([&] { db_.execQuery("Selec * From people;"); }),
              "SQLITE_ERROR[1]: near \"Selec\": syntax error");
    EXPECT_EQ(RaisedMessage([&] { db_.execQuery("Select * From nope;"); }),
              "SQLITE_ERROR[1]: no such table: nope");
    EXPECT_EQ(RaisedMessage([&] { db_.commit(); }),
              "SQLITE_ERROR[1]: cannot commit - no transaction is active");
    // The database is read only; writing to it is refused.
    EXPECT_EQ(RaisedMessage([&] { db_.execQuery("DELETE FROM people;"); }),
              "SQLITE_READONLY[8]: attempt to write a readonly database");

    // Extended codes arrive as SQLite gives them.
    db_.execQuery("PRAGMA temp_store = MEMORY;");
    db_.execQuery("CREATE TEMP TABLE u(x UNIQUE);");
    db_.execQuery("INSERT INTO u VALUES(1);");
    EXPECT_EQ(RaisedMessage([&] { db_.execQuery("INSERT INTO u VALUES(1);"); }),
              "UNKNOWN_ERROR[2067]: UNIQUE constraint failed: u.x");

    // An error midway through the rows ends the result set.
    CppSQLite3Query q = db_.execQuery("SELECT abs(x) FROM (SELECT 1 AS x UNION ALL SELECT -9223372036854775808);");
    EXPECT_EQ(q.getIntField(0), 1);
    EXPECT_EQ(RaisedMessage([&] { q.nextRow(); }), "SQLITE_ERROR[1]: integer overflow");
    EXPECT_EQ(RaisedMessage([&] { q.eof(); }), "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");

    CppSQLite3DB missing;
    EXPECT_EQ(RaisedMessage([&] { missing.open(folder_.Sub("absent.db")); }),
              "SQLITE_CANTOPEN[14]: unable to open database file");
    EXPECT_FALSE(missing.isOpen());

    dbtest::WriteBytes(folder_.Sub("text.db"), std::string(1024, 'x'));
    CppSQLite3DB notADatabase;
    notADatabase.open(folder_.Sub("text.db"));
    EXPECT_EQ(RaisedMessage([&] { notADatabase.execQuery("SELECT * FROM sqlite_master;"); }),
              "SQLITE_NOTADB[26]: file is not a database");
}

TEST_F(SqliteWrapper, CloseIsRefusedWhileAResultSetLives) {
    {
        CppSQLite3Query q = db_.execQuery("SELECT id FROM people;");
        EXPECT_EQ(RaisedMessage([&] { db_.close(); }), "CPPSQLITE_ERROR[1000]: Unable to close database");
        EXPECT_TRUE(db_.isOpen());
    }
    db_.close();
    EXPECT_FALSE(db_.isOpen());
    db_.close();  // closing a closed connection is harmless
    EXPECT_EQ(RaisedMessage([&] { db_.execQuery("SELECT 1;"); }), "CPPSQLITE_ERROR[1000]: Database not open");
}

TEST_F(SqliteWrapper, ResultSetMayOutliveItsConnection) {
    auto db = std::make_unique<CppSQLite3DB>();
    db->open(path_);
    CppSQLite3Query q = db->execQuery("SELECT name FROM people ORDER BY id;");
    db.reset();
    // The handle stays until the last statement is finalised.
    EXPECT_STREQ(q.getStringField(0), "Ann");
    q.nextRow();
    EXPECT_STREQ(q.getStringField(0), "O'Brien");
}

TEST_F(SqliteWrapper, ReopenReplacesTheConnection) {
    const std::string other = folder_.Sub("other.db");
    dbtest::MakeDatabase(other, "CREATE TABLE only_here(x); INSERT INTO only_here VALUES(5);");
    db_.open(other);
    EXPECT_EQ(db_.execQuery("SELECT x FROM only_here;").getIntField(0), 5);
    EXPECT_EQ(db_.busyTimeout(), 60000);
}

}  // namespace
