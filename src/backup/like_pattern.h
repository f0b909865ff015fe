// SQL LIKE matching as SQLite does it: "%" matches any run of bytes, "_" one
// character (one UTF-8 sequence), and ASCII letters match ignoring case.
// Used for manifests held in memory, so that they answer a pattern as the
// SQLite manifest's query would.
#pragma once

#include <string>
#include <string_view>

// `escape` as in "LIKE ? ESCAPE": the character after it stands for itself,
// and a pattern ending in a lone escape matches nothing. '\0': no escape.
bool LikeMatch(std::string_view pattern, std::string_view text, char escape = '\0');

// An ASCII letter in lower case, every other byte as it is: LIKE's case rule.
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `literal` as a pattern that matches only itself, with a backslash as the escape.
std::string EscapeLike(std::string_view literal);
