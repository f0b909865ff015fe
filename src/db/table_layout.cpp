#include "db/table_layout.h"

#include "db/db_sqlite.h"

std::vector<TableColumn> ReadTableLayout(CDbSqlite& db, const std::string& table) {
    std::vector<TableColumn> layout;
    // The table name is bound: a quote in it stays a character.
    db.ForEachRow("SELECT name, type, pk FROM pragma_table_info(?)", [&](CppSQLite3Query& query) {
        layout.push_back({query.getStringField(0), query.getStringField(1), query.getIntField(2)});
    }, {table});
    return layout;
}
