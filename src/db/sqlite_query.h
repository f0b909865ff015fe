// One result set of the SQLite wrapper. Move-only; finalises its statement.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownStatement = true);
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    int numFields() const;
    int fieldIndex(const char* name) const;  // exact, case-sensitive; -1 when absent
    const char* fieldName(int column) const;
    int fieldDataType(int column) const;     // SQLITE_INTEGER ... SQLITE_NULL
    bool fieldIsNull(int column) const;

    const char* fieldValue(int column) const;  // UTF-8 text, null for NULL
    const char* getStringField(int column, const char* nullValue = "") const;
    int getIntField(int column, int nullValue = 0) const;
    int64_t getInt64Field(int column, int64_t nullValue = 0) const;
    double getFloatField(int column, double nullValue = 0.0) const;
    const unsigned char* getBlobField(int column, int& length) const;

    // One column of the current row as stored, read in one call into the
    // connection: its type and its integer, real, or bytes (text or blob,
    // valid until the next row). Rows of a million messages ask for this
    // ten million times, and each call into a connection takes its lock.
    struct Field {
        int type;  // SQLITE_INTEGER ... SQLITE_NULL
        int64_t integer;
        double real;
        const char* bytes;
        int length;
    };
    Field field(int column) const;

    bool eof() const;
    void nextRow();
    void finalize();

private:
    void checkStatement() const;
    void checkColumn(int column) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    bool eof_ = true;
    int columns_ = 0;
    bool ownStatement_ = false;
    // The column names, read once: asking SQLite for a name takes the
    // connection's lock, and extractors look columns up by name on every row.
    mutable std::vector<std::string> columnNames_;
    // The columns last found by name, by the address of the name asked for:
    // callers ask with the same literals on every row. A hit is confirmed by
    // the name itself, so a reused buffer can never give a wrong column.
    mutable std::vector<std::pair<const char*, int>> lastFound_;
};
