// The "key: value" line format of the language tables and the software
// configuration.
//
// Per line: a line that begins with "//" is empty; otherwise the first "//"
// preceded by a blank or a tab starts a comment to the end of the line (any
// other "//", as in a web address, is text). The key runs up to and including
// the first ":" and is stored in lower case; a line without ":" or starting
// with ":" is skipped. The value is the rest, without leading and trailing
// blanks and tabs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct KeyedLine {
    std::wstring key;    // lower case, ends with ':'
    std::wstring value;  // trimmed of blanks and tabs
};

// The entries of a whole text, in line order (repeated keys stay repeated).
std::vector<KeyedLine> ParseKeyedLines(std::wstring_view text);

// The form a key is looked up in: ASCII letters lowered (as the table stores
// them, whatever the locale) and ":" appended unless it already ends with one.
// Empty for an empty key.
std::wstring LookupKey(std::wstring_view key);

std::wstring LowerAscii(std::wstring_view text);
