// What an extractor's export routine writes through: one header line and one
// comma-separated line per record. The table writer turns them into the CSV
// file and the HTML table page of the category.
#pragma once

#include <string>

enum ExportRowMode : int {
    kExportRowBoth = 0,     // CSV and HTML
    kExportRowCsvOnly = 1,
    kExportRowHtmlOnly = 2,
};

class ExportWriter {
public:
    virtual ~ExportWriter() = default;

    // Starts the page; `selectedCount` (at least 1) sets the progress step.
    virtual void Begin(int selectedCount) = 0;
    // The column titles, comma-separated, ending in "\r\n".
    virtual void Header(const std::wstring& line) = 0;
    // One record: fields separated by commas, ending in "\r\n"; a field that
    // may hold a comma or a double quote goes through QuoteExportField.
    virtual void Row(int mode, const std::wstring& line, bool deleted) = 0;
};

// The field quoting of every line format: "," becomes the full-width comma
// U+FF0C, every double quote is doubled, and the result is wrapped in
// U+001F followed by a double quote at both ends.
std::wstring QuoteExportField(const std::wstring& field);

// The same quoting for a field only when it holds a comma or a double quote:
// line formats that leave plain fields bare keep them bare, and a field that
// would split its line stays one column.
std::wstring QuoteExportFieldIfNeeded(const std::wstring& field);
