// The table layouts of the iOS releases the product covers, for stores whose
// own schema cannot be read: a damaged store is carved with each of them.
#pragma once

#include <string>
#include <vector>

#include "db/table_layout.h"

// The layouts known for `table` (ASCII case ignored), newest last; empty
// for a table the product does not read.
std::vector<std::vector<TableColumn>> KnownTableLayouts(const std::string& table);

// The columns of `table` as the SQL text `definition` (one or more
// statements) creates it, read back by SQLite itself from a database in
// memory; empty when the text does not run or has no such table.
std::vector<TableColumn> ColumnsOfDefinition(const std::string& definition, const std::string& table);
