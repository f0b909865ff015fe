// The text of typed export fields and its two spellings: a CSV field and
// the text of a page cell. Everything appends to the caller's buffers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/export_row.h"

class ExportFieldTexts {
public:
    // Appends the field's text as a reader sees it (UTF-8): the text itself,
    // the date and time, the language text of the key, or the duration.
    void Append(std::string& out, const ExportField& field);

private:
    // Each key is looked up once per export.
    const std::string& LanguageTextOf(const wchar_t* key);

    std::vector<std::pair<const wchar_t*, std::string>> texts_;
};

// Whether the CSV field of `text` is quoted under `quoting`.
bool CsvFieldQuoted(std::string_view text, ExportQuoting quoting);

// A quoted field is wrapped in double quotes with each one inside doubled;
// its commas become the full-width comma U+FF0C, so that spreadsheet
// programs that ignore quoting still see one column.
// `keepCommas` keeps them as they are inside the quotes.
void AppendCsvField(std::string& out, std::string_view text, bool quoted, bool keepCommas = false);
// The field of `text` under `quoting`: kExact keeps its commas.
void AppendCsvField(std::string& out, std::string_view text, ExportQuoting quoting);

// A cell's text in the page: commas full-width as in the CSV, & < > " '
// as entities, so that record text never becomes markup, and each line end
// ("\r\n", "\r" or "\n") a line break, so that a message keeps its lines.
void AppendHtmlCellText(std::string& out, std::string_view text, bool keepCommas = false);
