// The columns of a live table, as PRAGMA table_info gives them: what column
// maps find their columns in and carving profiles are derived from.
#pragma once

#include <string>
#include <vector>

class CDbSqlite;

struct TableColumn {
    std::string name;
    std::string declaredType;
    int primaryKey = 0;  // position in the primary key; 0 when not part of it
};

// The columns of `table` in their stored order; empty when the table does
// not exist or the file does not open.
std::vector<TableColumn> ReadTableLayout(CDbSqlite& db, const std::string& table);
