// The table shapes the product carves, as data for the carver: the numbered
// layouts of the app tables, and the rules per carved table from which a
// profile is derived from the live table definition.
#pragma once

#include <string>
#include <vector>

#include "carver/carve_deleted_rows.h"
#include "carver/carve_profile.h"
#include "db/table_layout.h"

// The layout numbered `number` (0..22, with gaps), or null when there is none.
const CarveProfile* CarveLayout(int number);

// The carve of `path` with layout `number` (see CarveDeletedRows); an unknown
// number gives kCarveUnknownSchema before the file is looked at.
int CarveLayoutRows(const std::string& path, int number, const CarveRequest& request,
                    const CarvedRowsHandler& takeRows, CarveDiagnostics* diagnostics = nullptr);

// Rules written once per carved table, by column name; what is not named
// follows the declared types.
struct CarveTableRules {
    std::string table;
    std::string anchorColumn;     // empty: no anchor
    std::vector<uint8_t> anchors; // serial types of the anchor column that start a scan
    int window = 6;
    CarveStart start = CarveStart::kAtAnchor;
    std::string firstColumn;      // the first column examined; empty: the anchor column
    bool parseFromWindowStart = false;
    struct Named {
        std::string column;
        ColumnRule rule;
    };
    std::vector<Named> columns;
    std::string stopColumn;       // empty: none
    ColumnRule stopUnless = 0;
    bool stopLeavesEmptyColumn = false;
    bool rowIdBeforeHeader = false;
    bool dropTextWithZero = false;
    // A longer layout of the same table: at column position `switchColumn` a
    // serial type `switchType` turns the page into `switchColumns`-column
    // records whose named columns then accept `switchRules`, by position.
    int switchColumn = -1;
    uint64_t switchType = 0;
    int switchColumns = 0;
    std::vector<CarveLayoutSwitch::Override> switchRules;
};

// The serial types SQLite lets a column of `declaredType` hold, by its
// affinity rules.
ColumnRule AffinityRule(const std::string& declaredType);

// A profile for the table whose columns are `columns`. Every column without a
// rule accepts what its declared type allows; an INTEGER PRIMARY KEY column is
// stored as NULL. Without an anchor column the profile scans every position
// for a record whose header size is exact.
CarveProfile DeriveCarveProfile(const std::vector<TableColumn>& columns, const CarveTableRules& tableRules);

// The product's rules for the table named `table` (ASCII case ignored), or null.
const CarveTableRules* ProductTableRules(const std::string& table);
