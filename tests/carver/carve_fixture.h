// Helpers for the carver's tests: app databases filled and partly deleted
// through SQLite itself, the value each stored column should come back as,
// and a carve of a file into a list of its own.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app_database.h"
#include "carver/carve_deleted_rows.h"
#include "extract/carve_layouts.h"

// Readable failure output for rows and values.
inline void PrintTo(const CarvedValue& value, std::ostream* out) {
    *out << '{' << value.typeClass << ", \"";
    for (unsigned char c : value.text()) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            *out << c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            *out << escaped;
        }
    }
    *out << "\", " << value.number << '}';
}

inline void PrintTo(const CarvedRow& row, std::ostream* out) {
    *out << '[';
    for (size_t i = 0; i < row.values.size(); ++i) {
        if (i) *out << ", ";
        PrintTo(row.values[i], out);
    }
    *out << ']';
}

namespace carvetest {

using FixtureRow = std::vector<std::pair<std::string, FixtureValue>>;
using RowMaker = std::function<FixtureRow(int index)>;

// A 36-character text in the shape of a GUID, unique per tag and index.
inline std::string Guid(char tag, int index) {
    char text[64];  // room for any int, though indexes stay small
    std::snprintf(text, sizeof text, "%c%07d-0000-4000-8000-%012d", tag, index, index);
    return text;
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Inserts `count` rows built by `make` in one transaction; returns their row ids.
inline std::vector<int64_t> InsertRows(AppDatabase& db, const std::string& table, int count,
                                       const RowMaker& make) {
    std::vector<int64_t> rowIds;
    db.Exec("BEGIN;");
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> columns;
        std::vector<FixtureValue> values;
        for (auto& [column, value] : make(i)) {
            columns.push_back(column);
            values.push_back(std::move(value));
        }
        rowIds.push_back(db.Insert(table, columns, values));
    }
    db.Exec("COMMIT;");
    return rowIds;
}

inline std::string IdList(const std::vector<int64_t>& rowIds) {
    std::string list;
    for (int64_t id : rowIds) list += (list.empty() ? "" : ",") + std::to_string(id);
    return list;
}

// --- What a stored value looks like once carved -------------------------

inline CarvedValue NullValue() { return CarvedValue{}; }

inline CarvedValue RowIdValue(int64_t rowId) {
    return CarvedValue{kCarvedRowId, std::to_string(rowId), -1};
}

// SQLite stores an integer in the fewest bytes that hold it, and 0 and 1 in none.
inline CarvedValue IntegerValue(int64_t number) {
    uint32_t typeClass = kCarvedInt64;
    if (number == 0) {
        typeClass = kCarvedZero;
    } else if (number == 1) {
        typeClass = kCarvedOne;
    } else {
        const int64_t limits[] = {0x7F, 0x7FFF, 0x7FFFFF, 0x7FFFFFFF, 0x7FFFFFFFFFFF};
        const uint32_t classes[] = {kCarvedInt8, kCarvedInt16, kCarvedInt24, kCarvedInt32, kCarvedInt48};
        for (size_t i = 0; i < 5; ++i) {
            if (number >= -limits[i] - 1 && number <= limits[i]) {
                typeClass = classes[i];
                break;
            }
        }
    }
    return CarvedValue{typeClass, std::to_string(number), number};
}

inline CarvedValue RealValue(double real) {
    char text[400];
    std::snprintf(text, sizeof text, "%f", real);
    int64_t bits = 0;
    std::memcpy(&bits, &real, sizeof bits);
    return CarvedValue{kCarvedDouble, text, bits};
}

inline CarvedValue BytesValue(uint32_t typeClass, const std::string& bytes) {
    return CarvedValue{typeClass, bytes, -1};
}

inline CarvedValue TextValue(const std::string& text) { return BytesValue(kCarvedText, text); }

inline bool EqualsUpper(std::string text, const std::string& upper) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text == upper;
}

// SQLite's affinity rules, in their order: REAL affinity is a declared type
// naming none of INT, CHAR, CLOB, TEXT, BLOB but one of REAL, FLOA, DOUB.
inline bool HasRealAffinity(std::string declaredType) {
    for (char& c : declaredType) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto has = [&](const char* part) { return declaredType.find(part) != std::string::npos; };
    if (has("INT") || has("CHAR") || has("CLOB") || has("TEXT") || has("BLOB")) return false;
    return has("REAL") || has("FLOA") || has("DOUB");
}

// The record of row `rowId` of `table` as the carver should decode it: a
// rowid alias in column 0 becomes the row id value, and a REAL column's
// integral value is stored (and so carved) as an integer.
inline CarvedRow StoredRecord(sqlite3* db, const std::string& table, int64_t rowId) {
    auto prepare = [db](const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
        return statement;
    };
    std::vector<bool> realAffinity;
    int primaryKeys = 0;
    bool firstIsIntegerKey = false;
    sqlite3_stmt* info = prepare("SELECT type, pk FROM pragma_table_info('" + table + "')");
    while (sqlite3_step(info) == SQLITE_ROW) {
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
        const bool isKey = sqlite3_column_int(info, 1) > 0;
        primaryKeys += isKey;
        if (realAffinity.empty()) firstIsIntegerKey = isKey && EqualsUpper(type, "INTEGER");
        realAffinity.push_back(HasRealAffinity(type));
    }
    sqlite3_finalize(info);

    CarvedRow row;
    sqlite3_stmt* select = prepare("SELECT * FROM " + table + " WHERE rowid = ?");
    sqlite3_bind_int64(select, 1, rowId);
    if (sqlite3_step(select) != SQLITE_ROW) {
        sqlite3_finalize(select);
        throw std::runtime_error("no row " + std::to_string(rowId) + " in " + table);
    }
    for (int c = 0; c < sqlite3_column_count(select); ++c) {
        if (c == 0 && firstIsIntegerKey && primaryKeys == 1) {
            row.values.push_back(RowIdValue(rowId));
            continue;
        }
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(select, c));
        const size_t length = static_cast<size_t>(sqlite3_column_bytes(select, c));
        const std::string raw = bytes ? std::string(bytes, length) : std::string();
        switch (sqlite3_column_type(select, c)) {
        case SQLITE_INTEGER:
            row.values.push_back(IntegerValue(sqlite3_column_int64(select, c)));
            break;
        case SQLITE_FLOAT: {
            // SQLite keeps a whole number of a REAL column in an integer of up to 6 bytes.
            const double real = sqlite3_column_double(select, c);
            const bool whole = real >= -140737488355328.0 && real < 140737488355328.0 &&
                               real == static_cast<double>(static_cast<int64_t>(real));
            const bool storedAsInteger = realAffinity[static_cast<size_t>(c)] && whole;
            row.values.push_back(storedAsInteger ? IntegerValue(static_cast<int64_t>(real))
                                                 : RealValue(real));
            break;
        }
        case SQLITE_TEXT:
            row.values.push_back(TextValue(raw));
            break;
        case SQLITE_BLOB:
            row.values.push_back(BytesValue(kCarvedBlob, raw));
            break;
        default:
            row.values.push_back(NullValue());
            break;
        }
    }
    sqlite3_finalize(select);
    return row;
}

// The table's columns as PRAGMA table_info gives them.
inline std::vector<TableColumn> TableColumns(sqlite3* db, const std::string& table) {
    std::vector<TableColumn> columns;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info(?)", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW)
        columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                           reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                           sqlite3_column_int(statement, 2)});
    sqlite3_finalize(statement);
    return columns;
}

// --- A messages store --------------------------------------------------------

// One row of the iOS messages table; from iOS 11 on dates are nanoseconds.
inline FixtureRow MessageRow(int i, bool nanoseconds) {
    const int64_t date = nanoseconds ? 530000000000000000 + int64_t{i} * 1000000007 : 500000000 + i;
    return {{"guid", Guid('A', i)},
            {"text", "message " + std::to_string(i)},
            {"handle_id", int64_t{2 + i % 5}},
            {"service", std::string("SMS")},
            {"account", std::string("p:+15550100")},
            {"account_guid", Guid('B', i)},
            {"date", date},
            // A read message carries its read time, in nanoseconds too from iOS 11 on.
            {"date_read", i % 2 ? date + (nanoseconds ? 60000000000 : 60) : int64_t{0}},
            {"date_delivered", date + 1},
            {"is_from_me", int64_t{i % 2}},
            {"attributedBody", Bytes("\x04\x0bstreamtyped " + std::to_string(i))}};
}

// An iOS 10 messages store at `path` with `count` messages (row i made by
// `make`), the ones at `deletedIndexes` deleted. Returns the deleted records
// as the carver finds them with schema 8, in the order of `deletedIndexes`.
inline std::vector<CarvedRow> BuildMessageStore(
    const std::string& path, int count, const std::vector<int>& deletedIndexes, int pageSize = 4096,
    const RowMaker& make = [](int i) { return MessageRow(i, false); }) {
    AppDatabaseOptions options;
    options.pageSize = pageSize;
    AppDatabase db(path, "sms.sql", options);
    const std::vector<int64_t> rowIds = InsertRows(db, "message", count, make);
    std::vector<int64_t> doomed;
    std::vector<CarvedRow> records;
    for (int i : deletedIndexes) {
        doomed.push_back(rowIds.at(static_cast<size_t>(i)));
        records.push_back(StoredRecord(db.handle(), "message", doomed.back()));
        records.back().values[0] = RowIdValue(0);
    }
    if (db.Delete("message", "rowid IN (" + IdList(doomed) + ")") != static_cast<int>(doomed.size()))
        throw std::runtime_error("rows not deleted");
    return records;
}

// --- Carving --------------------------------------------------------------

struct CarveOutcome {
    int status = 0;
    CarvedRowList rows;
};

// Takes every row handed over, each kept beyond its batch.
inline CarvedRowsHandler KeepRowsIn(CarvedRowList& list) {
    return [&list](const CarvedRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            list.push_back(rows[i]);
            list.back().Keep();
        }
    };
}

// One carve of a file through the product entry point.
inline CarveOutcome CarveFile(const std::string& path, int schema, int columnCount = -1,
                              const std::vector<uint32_t>& rootPages = {}) {
    CarveOutcome outcome;
    CarveRequest request;
    request.columnCount = columnCount;
    request.rootPages = rootPages;
    outcome.status = CarveLayoutRows(path, schema, request, KeepRowsIn(outcome.rows));
    return outcome;
}

// The same with a profile of its own.
inline CarveOutcome CarveFileWith(const std::string& path, const CarveProfile& profile) {
    CarveOutcome outcome;
    outcome.status = CarveDeletedRows(path, profile, CarveRequest{}, KeepRowsIn(outcome.rows));
    return outcome;
}

inline size_t CountOf(const CarvedRowList& rows, const CarvedRow& wanted) {
    size_t count = 0;
    for (const CarvedRow& row : rows) count += row == wanted;
    return count;
}

// Rows equal to `wanted` in every value but the first, whose class must match.
inline size_t CountIgnoringRowId(const CarvedRowList& rows, const CarvedRow& wanted) {
    size_t count = 0;
    for (const CarvedRow& row : rows) {
        if (row.values.size() != wanted.values.size() || row.values.empty()) continue;
        if (row.values[0].typeClass != wanted.values[0].typeClass) continue;
        count += std::equal(row.values.begin() + 1, row.values.end(), wanted.values.begin() + 1);
    }
    return count;
}

}  // namespace carvetest
