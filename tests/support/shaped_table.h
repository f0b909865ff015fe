// Tables shaped for one carver schema: random rows whose serial types are the
// ones the schema accepts column by column, with a few that break the rules,
// some rows deleted. The scan comparisons and the benchmarks run over them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app_database.h"
#include "carver/carve_profile.h"

struct ShapedTableOptions {
    int schema = 8;
    int columns = 0;         // 0: the schema's default
    int rows = 200;
    int deletePercent = 20;  // of the rows, spread over the table
    int breakPercent = 10;   // rows with one column of a type the rule refuses
    int pageSize = 4096;
    uint32_t seed = 1;
    // When set, rows are shaped for this profile (one derived from a store's
    // own table) instead of the numbered schema's; the schema number still
    // names the record's kind.
    const CarveProfile* profile = nullptr;
};

// One row of values for `columns` columns of `schema`; column 0 is left
// NULL when the table's first column is its row id.
std::vector<FixtureValue> MakeShapedRow(int schema, int columns, bool breakRule, std::mt19937& random);
std::vector<FixtureValue> MakeShapedRow(const CarveProfile& profile, int schema, int columns, bool breakRule,
                                        std::mt19937& random);

// Writes `path` with table "t" (c0 .. cN-1) filled and thinned as asked.
void WriteShapedTable(const std::string& path, const ShapedTableOptions& options);
