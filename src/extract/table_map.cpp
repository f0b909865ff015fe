#include "extract/table_map.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "carver/carve_deleted_rows.h"
#include "carver/wal_frames.h"
#include "db/db_sqlite.h"
#include "extract/carve_layouts.h"
#include "extract/known_layouts.h"
#include "runtime/run_log_line.h"

namespace {

// An identifier quoted for SQL: the name is data from a map or a store.
std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

StoredValue CellOf(const CppSQLite3Query& query, int column) {
    const CppSQLite3Query::Field field = query.field(column);
    StoredValue value;
    switch (field.type) {
        case 1:  // SQLITE_INTEGER
            value.kind = StoredValue::kInteger;
            value.integer = field.integer;
            break;
        case 2:  // SQLITE_FLOAT
            value.kind = StoredValue::kReal;
            value.real = field.real;
            break;
        case 3:  // SQLITE_TEXT
        case 4:  // SQLITE_BLOB
            value.kind = field.type == 3 ? StoredValue::kText : StoredValue::kBlob;
            if (field.bytes && field.length > 0)
                value.bytes = std::string_view(field.bytes, static_cast<size_t>(field.length));
            break;
        default: break;
    }
    return value;
}

// The pages of `db`'s file, by its size and page size; 0 when unknown.
uint64_t PageCount(CDbSqlite& db) {
    int pageSize = 0;
    db.ForEachRow("PRAGMA page_size", [&](CppSQLite3Query& query) { pageSize = query.getIntField(0); });
    struct stat info {};
    if (pageSize <= 0 || stat(db.path().c_str(), &info) != 0 || info.st_size <= 0) return 0;
    return (static_cast<uint64_t>(info.st_size) + static_cast<uint64_t>(pageSize) - 1) /
           static_cast<uint64_t>(pageSize);
}

}  // namespace

bool IsRowIdName(const char* name) {
    return strcasecmp(name, "rowid") == 0 || strcasecmp(name, "oid") == 0 || strcasecmp(name, "_rowid_") == 0;
}

std::vector<int> ColumnPositions(const std::vector<TableColumn>& layout, const std::vector<const char*>& names) {
    std::vector<int> positions;
    for (const char* name : names) {
        int found = -1;
        for (size_t i = 0; i < layout.size() && found < 0; ++i)
            if (strcasecmp(layout[i].name.c_str(), name) == 0) found = static_cast<int>(i);
        positions.push_back(found);
    }
    return positions;
}

AnalysisNotice LayoutNotRecognised(const CDbSqlite& db, const std::string& table,
                                   const std::vector<TableColumn>& layout, const std::vector<std::string>& missing) {
    AnalysisNotice notice;
    notice.code = "layout_not_recognised";
    notice.file = db.path();
    notice.table = table;
    for (const TableColumn& column : layout) notice.columns.push_back(column.name);
    notice.missing = missing;
    return notice;
}

void ReportNotice(NoticeSink* notices, const AnalysisNotice& notice) {
    std::string line = notice.code + ": " + notice.file + " table " + notice.table;
    if (!notice.missing.empty()) {
        line += " lacks";
        for (const std::string& column : notice.missing) line += " " + column;
    }
    if (!notice.reason.empty()) line += ": " + notice.reason;
    AppendRunLogLine(line);
    if (notices) notices->Notice(notice);
}

bool ReadMappedRows(CDbSqlite& db, const std::string& table, const std::vector<const char*>& names,
                    const std::vector<bool>& keys, NoticeSink* notices,
                    const std::function<void(const StoredValue* values)>& row) {
    const std::vector<TableColumn> layout = ReadTableLayout(db, table);
    const std::vector<int> positions = ColumnPositions(layout, names);
    std::vector<std::string> missing;
    std::string select;
    std::vector<int> selected;  // per name: its place in the SELECT, -1 when absent
    int count = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        // A table without a declared row id column still has its row id.
        const bool rowId = positions[i] < 0 && IsRowIdName(names[i]);
        if (positions[i] < 0 && !rowId) {
            if (i < keys.size() && keys[i]) missing.push_back(names[i]);
            selected.push_back(-1);
            continue;
        }
        selected.push_back(count++);
        if (!select.empty()) select += ',';
        select += rowId ? std::string("rowid") : Quoted(layout[static_cast<size_t>(positions[i])].name);
    }
    if (layout.empty() && !db.SchemaReadable()) {
        // Not a table gone but a file SQLite cannot read: its pages are carved.
        ReportDamage(db, table, notices);
        return false;
    }
    if (layout.empty() || !missing.empty()) {
        if (layout.empty()) missing.assign(1, "*");  // the table itself
        ReportNotice(notices, LayoutNotRecognised(db, table, layout, missing));
        return false;
    }
    if (select.empty()) select = "NULL";
    std::vector<StoredValue> values(names.size());
    db.ForEachRow("SELECT " + select + " FROM " + Quoted(table), [&](CppSQLite3Query& query) {
        for (size_t i = 0; i < names.size(); ++i)
            values[i] = selected[i] < 0 ? StoredValue{} : CellOf(query, selected[i]);
        row(values.data());
    });
    // The rows up to the damage are listed; the pages give the rest.
    if (!db.damage().empty()) ReportDamage(db, table, notices);
    return true;
}

void ReportDamage(CDbSqlite& db, const std::string& table, NoticeSink* notices) {
    AnalysisNotice notice;
    notice.code = "store_damaged";
    notice.file = db.path();
    notice.table = table;
    notice.reason = db.damage().empty() ? "the schema cannot be read" : db.damage();
    ReportNotice(notices, notice);
}

StoredValue StoredValueOf(const CarvedValue& value) {
    StoredValue stored;
    switch (value.typeClass) {
        case kCarvedNull: break;
        case kCarvedDouble:
            stored.kind = StoredValue::kReal;
            std::memcpy(&stored.real, &value.number, sizeof stored.real);  // the double's bits
            break;
        case kCarvedText:
        case kCarvedBlob:
            stored.kind = value.typeClass == kCarvedText ? StoredValue::kText : StoredValue::kBlob;
            stored.bytes = value.bytes();
            break;
        case kCarvedRowId:
            stored.kind = StoredValue::kInteger;
            stored.integer = value.rowId();
            break;
        default:  // the integer classes, 0 and 1 among them
            stored.kind = StoredValue::kInteger;
            stored.integer = value.number;
            break;
    }
    return stored;
}

namespace {

// The names of the columns a rebuilt row lost, kept once per distinct list
// for the life of the process: records point at them.
const std::vector<std::string>* InferredNames(const std::vector<TableColumn>& layout,
                                             const std::vector<uint16_t>& columns) {
    std::vector<std::string> names;
    for (uint16_t column : columns)
        if (column < layout.size()) names.push_back(layout[column].name);
    // A table without a row id alias still loses the row id.
    if (names.empty()) names.push_back("rowid");
    static std::mutex mutex;
    static std::set<std::vector<std::string>> lists;
    std::lock_guard<std::mutex> lock(mutex);
    return &*lists.insert(std::move(names)).first;
}

// Where each of `names` lies in a carved row of `layout`: its column's
// position, 0 for a row id alias declared under another name (value 0 holds
// the row id), -1 for a column the table lacks.
std::vector<int> CarvedPositions(const std::vector<TableColumn>& layout, const std::vector<const char*>& names) {
    std::vector<int> positions = ColumnPositions(layout, names);
    for (size_t i = 0; i < names.size(); ++i)
        if (positions[i] < 0 && IsRowIdName(names[i])) positions[i] = 0;
    return positions;
}

// The values of `row` at `positions`, one a name; NULL where the row has none.
void ReadCarvedValues(const CarvedRow& row, const std::vector<int>& positions, std::vector<StoredValue>& values) {
    for (size_t i = 0; i < positions.size(); ++i) {
        const size_t at = static_cast<size_t>(positions[i]);
        values[i] = positions[i] < 0 || at >= row.values.size() ? StoredValue{} : StoredValueOf(row.values[at]);
    }
}

// One carve of `table` read as `layout`; see CarveMappedRows.
bool CarveLayout(CDbSqlite& db, const std::string& table, const std::vector<TableColumn>& layout,
                 const CarveTableRules& rules, const std::vector<const char*>& names,
                 const std::vector<bool>& keys, size_t parts, bool freeSpaceOnly, const CarvedRowTake& take,
                 NoticeSink* notices) {
    if (layout.empty()) return false;
    const std::vector<int> positions = ColumnPositions(layout, names);
    for (size_t i = 0; i < names.size(); ++i)
        if (positions[i] < 0 && !IsRowIdName(names[i]) && i < keys.size() && keys[i]) return false;
    // What the records are found by must be there.
    std::vector<std::string> missing;
    for (const std::string* column : {&rules.anchorColumn, &rules.firstColumn})
        if (!column->empty() && ColumnPositions(layout, {column->c_str()}).front() < 0) missing.push_back(*column);
    if (!missing.empty()) {
        ReportNotice(notices, LayoutNotRecognised(db, table, layout, missing));
        return false;
    }
    const std::vector<int> carvedPositions = CarvedPositions(layout, names);

    const CarveProfile profile = DeriveCarveProfile(layout, rules);
    // A record cut at the stop column (a longer record than the rules know
    // the end of) keeps its first columns; the rest read as NULL.
    const size_t cutWidth = profile.stopColumn >= 0 && profile.stopLeavesEmptyColumn
                                ? static_cast<size_t>(profile.stopColumn) + 1
                                : layout.size();
    const uint64_t pages = parts > 1 ? PageCount(db) : 0;
    if (pages < parts) parts = 1;
    // Which pages hold live cells: walked once, shared by the parts.
    const PageMap pageMap = freeSpaceOnly ? MapFilePages(db.path()) : PageMap{};

    const auto carvePart = [&](size_t part) {
        CarveRequest request;
        request.columnCount = static_cast<int>(layout.size());
        request.freeSpaceOnly = freeSpaceOnly;
        if (freeSpaceOnly) request.pageMap = &pageMap;
        if (parts > 1) {
            request.firstPage = static_cast<uint32_t>(1 + pages * part / parts);
            request.endPage = part + 1 == parts ? 0 : static_cast<uint32_t>(1 + pages * (part + 1) / parts);
        }
        std::vector<StoredValue> values(names.size());
        CarveDeletedRows(db.path(), profile, request, [&](const CarvedRow* rows, size_t count) {
            for (const CarvedRow* row = rows; row != rows + count; ++row) {
                // A record shorter or longer than the table is not one of its rows.
                const size_t width = row->values.size();
                if (width != layout.size() && width != cutWidth) continue;
                ReadCarvedValues(*row, carvedPositions, values);
                CarvedPlace place{row->page, row->offset, nullptr,
                                  freeSpaceOnly ? RecordOrigin::kStore : RecordOrigin::kDamagedStore};
                if (row->partial) place.inferred = InferredNames(layout, row->inferred);
                take(part, values.data(), place);
            }
        });
    };
    // The first part here, the others each on a thread of its own.
    std::vector<std::future<void>> others;
    for (size_t part = 1; part < parts; ++part) others.push_back(std::async(std::launch::async, carvePart, part));
    carvePart(0);
    for (std::future<void>& other : others) other.get();
    return true;
}

// Every frame of the store's write-ahead log, each page whole: older
// versions of pages keep rows that the log's later frames dropped. The live
// rows read through the log are known to the caller's `known`.
void CarveWalOf(CDbSqlite& db, const std::vector<TableColumn>& layout, const CarveTableRules& rules,
                const std::vector<const char*>& names, const CarvedRowTake& take) {
    const std::string wal = db.walPath();
    if (wal.empty()) return;
    const std::vector<int> positions = CarvedPositions(layout, names);
    CarveRequest request;
    request.columnCount = static_cast<int>(layout.size());
    std::vector<StoredValue> values(names.size());
    CarveWalFrames(wal, DeriveCarveProfile(layout, rules), request, [&](const CarvedRow* rows, size_t count) {
        for (const CarvedRow* row = rows; row != rows + count; ++row) {
            if (row->values.size() != layout.size()) continue;
            ReadCarvedValues(*row, positions, values);
            take(0, values.data(), CarvedPlace{row->page, row->offset, nullptr, RecordOrigin::kWalFrame});
        }
    });
}

}  // namespace

size_t CarveParts(CDbSqlite& db) {
    // Below this many pages a second thread costs more than it saves.
    constexpr uint64_t kPagesForParts = 4096;
    constexpr size_t kMostParts = 4;
    if (PageCount(db) < kPagesForParts) return 1;
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMostParts);
}

bool CarveMappedRows(CDbSqlite& db, const std::string& table, const std::vector<const char*>& names,
                     const std::vector<bool>& keys, NoticeSink* notices, size_t parts, const CarvedRowTake& take) {
    const CarveTableRules* rules = ProductTableRules(table);
    if (!rules) return false;
    if (!db.damage().empty() || !db.SchemaReadable()) {
        // A damaged store: every byte of its pages, live cells included, as
        // its own schema says when that is still readable, else as each
        // layout the covered releases gave the table.
        std::vector<std::vector<TableColumn>> layouts;
        if (std::vector<TableColumn> own = ReadTableLayout(db, table); !own.empty())
            layouts.push_back(std::move(own));
        else
            layouts = KnownTableLayouts(table);
        // The newest first; a record an earlier layout read is not read again.
        std::set<std::pair<uint32_t, uint64_t>> taken;
        const CarvedRowTake once = [&](size_t part, const StoredValue* values, const CarvedPlace& place) {
            if (taken.insert({place.page, place.offset}).second) take(part, values, place);
        };
        bool ran = false;
        for (auto layout = layouts.rbegin(); layout != layouts.rend(); ++layout)
            ran = CarveLayout(db, table, *layout, *rules, names, keys, 1, false, once, nullptr) || ran;
        return ran;
    }
    const std::vector<TableColumn> layout = ReadTableLayout(db, table);
    if (!CarveLayout(db, table, layout, *rules, names, keys, parts, true, take, notices)) return false;
    CarveWalOf(db, layout, *rules, names, take);
    return true;
}
