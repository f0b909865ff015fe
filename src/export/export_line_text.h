// The pieces of a wide export line, as the chat export's CSV lines and the
// header texts are made: fields separated by commas, quoted fields wrapped
// in U+001F and a double quote (see QuoteExportField).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The field quoting of those lines: "," becomes the full-width comma
// U+FF0C, every double quote is doubled, and the result is wrapped in
// U+001F followed by a double quote at both ends.
std::wstring QuoteExportField(const std::wstring& field);

// The line as CSV: each quote mark (U+001F and a double quote) becomes a
// plain double quote, so a quoted field reads as a CSV quoted field.
std::wstring CsvLineText(std::wstring_view line);

// The line without surrounding blanks, tabs and line ends.
std::wstring_view TrimmedLine(std::wstring_view line);

// The fields of a trimmed line: split at every comma (quoted fields hold
// none, their commas became U+FF0C).
std::vector<std::wstring_view> LineFields(std::wstring_view line);

// A field's text as shown in a page: quote marks removed, doubled quotes undone.
std::wstring FieldText(std::wstring_view field);
