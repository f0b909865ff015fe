#include "db/sqlite_query.h"

#include <cstring>
#include <string>
#include <utility>

#include <sqlite3.h>

#include "db/sqlite_exception.h"

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownStatement)
    : db_(db),
      statement_(statement),
      eof_(eof),
      columns_(statement ? sqlite3_column_count(statement) : 0),
      ownStatement_(ownStatement) {}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      statement_(std::exchange(other.statement_, nullptr)),
      eof_(std::exchange(other.eof_, true)),
      columns_(std::exchange(other.columns_, 0)),
      ownStatement_(std::exchange(other.ownStatement_, false)),
      columnNames_(std::exchange(other.columnNames_, {})),
      lastFound_(std::exchange(other.lastFound_, {})) {}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept {
    if (this != &other) {
        finalize();
        db_ = std::exchange(other.db_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
        eof_ = std::exchange(other.eof_, true);
        columns_ = std::exchange(other.columns_, 0);
        ownStatement_ = std::exchange(other.ownStatement_, false);
        columnNames_ = std::exchange(other.columnNames_, {});
        lastFound_ = std::exchange(other.lastFound_, {});
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query() { finalize(); }

void CppSQLite3Query::checkStatement() const {
    if (!statement_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Virtual Machine pointer");
}

void CppSQLite3Query::checkColumn(int column) const {
    checkStatement();
    if (column < 0 || column >= columns_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid field index requested");
}

int CppSQLite3Query::numFields() const {
    checkStatement();
    return columns_;
}

int CppSQLite3Query::fieldIndex(const char* name) const {
    checkStatement();
    if (!name)
        return -1;
    if (columnNames_.size() != static_cast<size_t>(columns_)) {
        columnNames_.clear();
        lastFound_.clear();
        for (int column = 0; column < columns_; ++column) {
            const char* columnName = sqlite3_column_name(statement_, column);
            columnNames_.emplace_back(columnName ? columnName : "");
        }
    }
    for (const auto& [asked, column] : lastFound_)
        if (asked == name && columnNames_[static_cast<size_t>(column)] == name) return column;
    for (int column = 0; column < columns_; ++column) {
        if (columnNames_[static_cast<size_t>(column)] == name) {
            if (lastFound_.size() < 32) lastFound_.emplace_back(name, column);
            return column;
        }
    }
    return -1;
}

const char* CppSQLite3Query::fieldName(int column) const {
    checkColumn(column);
    return sqlite3_column_name(statement_, column);
}

int CppSQLite3Query::fieldDataType(int column) const {
    checkColumn(column);
    // Past the last row there is no value; SQLite leaves that case undefined.
    return eof_ ? SQLITE_NULL : sqlite3_column_type(statement_, column);
}

bool CppSQLite3Query::fieldIsNull(int column) const {
    return fieldDataType(column) == SQLITE_NULL;
}

const char* CppSQLite3Query::fieldValue(int column) const {
    if (fieldIsNull(column))
        return nullptr;
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
}

const char* CppSQLite3Query::getStringField(int column, const char* nullValue) const {
    const char* value = fieldValue(column);
    return value ? value : nullValue;
}

int CppSQLite3Query::getIntField(int column, int nullValue) const {
    if (fieldIsNull(column))
        return nullValue;
    return sqlite3_column_int(statement_, column);
}

int64_t CppSQLite3Query::getInt64Field(int column, int64_t nullValue) const {
    if (fieldIsNull(column))
        return nullValue;
    return sqlite3_column_int64(statement_, column);
}

double CppSQLite3Query::getFloatField(int column, double nullValue) const {
    if (fieldIsNull(column))
        return nullValue;
    return sqlite3_column_double(statement_, column);
}

const unsigned char* CppSQLite3Query::getBlobField(int column, int& length) const {
    length = 0;
    if (fieldIsNull(column))
        return nullptr;
    // The pointer first, then its size: the order SQLite asks for.
    const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
    length = sqlite3_column_bytes(statement_, column);
    return blob;
}

CppSQLite3Query::Field CppSQLite3Query::field(int column) const {
    checkColumn(column);
    Field field{SQLITE_NULL, 0, 0.0, nullptr, 0};
    if (eof_) return field;
    // The value is read on this thread only, as one extractor's connection
    // is, so its accessors need not take the connection's lock again.
    sqlite3_value* value = sqlite3_column_value(statement_, column);
    field.type = sqlite3_value_type(value);
    switch (field.type) {
    case SQLITE_INTEGER:
        field.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        field.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        // The pointer first, then its size: the order SQLite asks for.
        field.bytes = static_cast<const char*>(sqlite3_value_blob(value));
        field.length = sqlite3_value_bytes(value);
        break;
    default:
        break;
    }
    return field;
}

bool CppSQLite3Query::eof() const {
    checkStatement();
    return eof_;
}

void CppSQLite3Query::nextRow() {
    checkStatement();
    // Stepping a finished statement would silently run it again.
    if (eof_)
        return;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return;
    if (rc == SQLITE_DONE) {
        eof_ = true;
        return;
    }
    const std::string message = sqlite3_errmsg(db_);
    finalize();
    throw CppSQLite3Exception(rc, message);
}

void CppSQLite3Query::finalize() {
    // The step that failed has already raised; finalize only releases.
    if (statement_ && ownStatement_)
        sqlite3_finalize(statement_);
    statement_ = nullptr;
    eof_ = true;
}
