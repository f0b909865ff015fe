// A declarative description of one source table: its columns by name, each
// with the record field it fills and how its value is decoded. One map reads
// the table's live rows (a SELECT of the columns the table has) and its
// carved rows (the same columns found by their position in the live table).
//
// A column the table lacks stays empty in every record: real stores cut down
// by other tools, or written by app versions that never had that column,
// still list their rows. Only a column a pass cannot do without (a key it
// joins or recognises rows by) skips that pass, with a notice.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/table_layout.h"
#include "extract/stored_value.h"
#include "model/analysis_notice.h"
#include "model/base_item.h"

class CDbSqlite;
class CarvedValue;

enum class ColumnUse : uint8_t {
    kOptional,  // missing: the field stays empty
    kKey,       // missing: the pass that reads the table is skipped
};

template <class Record>
struct ColumnMap {
    const char* name;
    ColumnUse use;
    void (*read)(Record& record, const StoredValue& value);
};

template <class Record>
struct TableMap {
    const char* table;
    std::vector<ColumnMap<Record>> columns;
    // Whether a carved record holds what its kind cannot do without (a name
    // or a number for a person, a text or an attachment for a message);
    // null: every record that fits the profile.
    bool (*plausible)(const Record& record) = nullptr;
};

// "rowid", "oid" or "_rowid_", in any case.
bool IsRowIdName(const char* name);

// The position of each named column in `layout` (case-insensitive, as SQLite
// matches names), -1 for a column the table lacks.
std::vector<int> ColumnPositions(const std::vector<TableColumn>& layout, const std::vector<const char*>& names);

// The names of a map's columns, and those of them that are keys.
template <class Record>
std::vector<const char*> ColumnNames(const TableMap<Record>& map) {
    std::vector<const char*> names;
    for (const ColumnMap<Record>& column : map.columns) names.push_back(column.name);
    return names;
}

// Type-free core of ReadLiveRows: selects the present columns of `names`
// from `table` and hands each row as one value per name (a missing column
// as NULL). False, with a notice to `notices` (may be null) and a run log
// line, when a key column is missing or the table is not there.
bool ReadMappedRows(CDbSqlite& db, const std::string& table, const std::vector<const char*>& names,
                    const std::vector<bool>& keys, NoticeSink* notices,
                    const std::function<void(const StoredValue* values)>& row);

// The notice of a pass skipped over `missing` columns of `table` in `db`'s file.
AnalysisNotice LayoutNotRecognised(const CDbSqlite& db, const std::string& table,
                                   const std::vector<TableColumn>& layout, const std::vector<std::string>& missing);
// Gives the notice to `notices` (may be null) and writes it to the run log.
void ReportNotice(NoticeSink* notices, const AnalysisNotice& notice);
// The "store_damaged" notice of `db`'s file, met while reading `table`.
void ReportDamage(CDbSqlite& db, const std::string& table, NoticeSink* notices);

// A new record with the fields of `map` read from `values`, one a column.
template <class Record>
std::unique_ptr<Record> MappedRecord(const TableMap<Record>& map, const StoredValue* values) {
    auto record = std::make_unique<Record>();
    for (size_t i = 0; i < map.columns.size(); ++i) map.columns[i].read(*record, values[i]);
    return record;
}

// The index of the column named `name` among `map`'s columns (and so among
// the values of a mapped row), -1 when the map has none of that name.
template <class Record>
int MappedColumn(const TableMap<Record>& map, const char* name) {
    for (size_t i = 0; i < map.columns.size(); ++i)
        if (std::strcmp(map.columns[i].name, name) == 0) return static_cast<int>(i);
    return -1;
}

// Reads every live row of `map.table` into a new record handed to `take`.
// False when the pass was skipped (see ReadMappedRows).
template <class Record, class Take>
bool ReadLiveRows(CDbSqlite& db, const TableMap<Record>& map, NoticeSink* notices, Take&& take) {
    std::vector<bool> keys;
    for (const ColumnMap<Record>& column : map.columns) keys.push_back(column.use == ColumnUse::kKey);
    return ReadMappedRows(db, map.table, ColumnNames(map), keys, notices,
                          [&](const StoredValue* values) { take(MappedRecord(map, values)); });
}

// A carved value as a stored value; texts and blobs stay views into the
// value's bytes.
StoredValue StoredValueOf(const CarvedValue& value);

// Type-free core of ReadCarvedRows: carves the free space of `db`'s file
// (where no live cell lies) for records of `table` with the profile derived
// from the live table definition and the product's rules for that table (a
// store SQLite finds damaged: every byte of its pages, with its own
// definition if readable, else each known layout of the table), and
// hands each record of the table's
// width as one value per name (a missing column as NULL). False when the
// pass cannot run: no live table (its live pass said so), no rules for the
// table, a key column missing (its live pass said so), or the column the
// rules anchor on missing (a notice here). `page` and `offset` say where
// the record lies.
//
// The file is carved in `parts` runs of pages, each on a thread of its own
// (the first on the caller's): `take` runs on the part's thread, gets the
// part's number (from 0, in page order) and must be safe to run alongside
// itself.
// Where a carved row lay: its page (a WAL's frame), its offset, and for a row
// rebuilt from a freed cell its columns whose values were inferred or lost
// (`inferred`, null for a row read as it lay).
struct CarvedPlace {
    uint32_t page = 0;
    uint64_t offset = 0;
    const std::vector<std::string>* inferred = nullptr;
    RecordOrigin origin = RecordOrigin::kStore;
};
using CarvedRowTake = std::function<void(size_t part, const StoredValue* values, const CarvedPlace& place)>;
bool CarveMappedRows(CDbSqlite& db, const std::string& table, const std::vector<const char*>& names,
                     const std::vector<bool>& keys, NoticeSink* notices, size_t parts, const CarvedRowTake& take);

// How many parts a carve of `db`'s file is worth: one a processor for a
// large file, else one.
size_t CarveParts(CDbSqlite& db);

// Reads every record of `map.table` the carver finds in the file's pages,
// live or freed, into a new record marked deleted, with the page and offset
// it lies at, and hands it to `take`, in the carver's order, once the whole
// file is carved. A record whose values `known` says repeat a record already
// listed is not built: the carver meets every live row, and most of a large
// store's carved rows are such copies. A large file is carved on several
// processors: `known` runs on each, alongside itself, and may only read.
template <class Record, class Known, class Take>
bool ReadCarvedRows(CDbSqlite& db, const TableMap<Record>& map, NoticeSink* notices, Known&& known, Take&& take) {
    std::vector<bool> keys;
    for (const ColumnMap<Record>& column : map.columns) keys.push_back(column.use == ColumnUse::kKey);
    const size_t parts = CarveParts(db);
    std::vector<std::vector<std::unique_ptr<Record>>> found(parts);
    const bool ran = CarveMappedRows(db, map.table, ColumnNames(map), keys, notices, parts,
                                     [&](size_t part, const StoredValue* values, const CarvedPlace& place) {
                                         if (known(values)) return;
                                         auto record = MappedRecord(map, values);
                                         if (map.plausible && !map.plausible(*record)) return;
                                         record->deleted = 1;
                                         record->carvedPage = place.page;
                                         record->carvedOffset = place.offset;
                                         record->inferred = place.inferred;
                                         record->origin = place.origin;
                                         found[part].push_back(std::move(record));
                                     });
    for (std::vector<std::unique_ptr<Record>>& records : found)
        for (std::unique_ptr<Record>& record : records) take(std::move(record));
    return ran;
}

template <class Record, class Take>
bool ReadCarvedRows(CDbSqlite& db, const TableMap<Record>& map, NoticeSink* notices, Take&& take) {
    return ReadCarvedRows(db, map, notices, [](const StoredValue*) { return false; }, std::forward<Take>(take));
}
