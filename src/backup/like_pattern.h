// SQL LIKE matching as SQLite does it without an ESCAPE clause: "%" matches
// any run of bytes, "_" one character (one UTF-8 sequence), and ASCII letters
// match ignoring case. Used where the manifest is not an SQLite file, so that
// every manifest kind answers a pattern the same way.
#pragma once

#include <string_view>

bool LikeMatch(std::string_view pattern, std::string_view text);
