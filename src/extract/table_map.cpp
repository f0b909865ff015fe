#include "extract/table_map.h"

#include <strings.h>

#include "db/db_sqlite.h"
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
    StoredValue value;
    switch (query.fieldDataType(column)) {
        case 1:  // SQLITE_INTEGER
            value.kind = StoredValue::kInteger;
            value.integer = query.getInt64Field(column);
            break;
        case 2:  // SQLITE_FLOAT
            value.kind = StoredValue::kReal;
            value.real = query.getFloatField(column);
            break;
        case 3:  // SQLITE_TEXT
        case 4: {  // SQLITE_BLOB
            int length = 0;
            const unsigned char* bytes = query.getBlobField(column, length);
            value.kind = query.fieldDataType(column) == 3 ? StoredValue::kText : StoredValue::kBlob;
            if (bytes && length > 0) value.bytes = std::string_view(reinterpret_cast<const char*>(bytes), length);
            break;
        }
        default: break;
    }
    return value;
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
    return true;
}
