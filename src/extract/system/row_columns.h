// Reading the current row of a result set by column name, as the extractors
// read their tables: a column the query lacks reads as empty text or 0, so
// one reader serves every release's layout of a table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/sqlite_query.h"

class RowColumns {
public:
    explicit RowColumns(const CppSQLite3Query& query) : query_(query) {}

    // The first column of that name, -1 when the query has none.
    int Index(const char* name) const { return query_.fieldIndex(name); }

    // Text converted from UTF-8, empty for NULL or a missing column.
    std::wstring Wide(const char* name) const;
    std::string Ansi(const char* name) const;
    int64_t Int64(const char* name) const;
    int32_t Int32(const char* name) const;
    double Real(const char* name) const;
    // The bytes of a blob, valid until the query moves on; empty for NULL or
    // a missing column.
    std::string_view Blob(const char* name) const;

    // The same by position; the caller knows the column exists.
    std::string Utf8At(int column) const;
    std::wstring WideAt(int column) const;
    int64_t Int64At(int column) const;

private:
    const CppSQLite3Query& query_;
};
