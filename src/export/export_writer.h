// What a table category's export routine writes through: the table with
// its header, then one typed row per record. The table writer turns them
// into the CSV file and the HTML table page of the category.
#pragma once

#include "export/export_row.h"

class ExportWriter {
public:
    virtual ~ExportWriter() = default;

    // Starts the page; `selectedCount` (at least 1) sets the progress step.
    virtual void Begin(int selectedCount) = 0;
    // The header line and the columns' quoting; comes before the rows and
    // outlives them.
    virtual void Header(const ExportTable& table) = 0;
    virtual void Row(const ExportRow& row) = 0;
};
