// Ini files ("[section]" and "key=value" lines), the stand-in for the Windows
// profile functions. Sections and keys match ignoring ASCII case; writes keep
// the other lines of the file as they were.
#pragma once

#include <string>
#include <vector>

namespace platform {

std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& fallback = "");
int ReadIniInt(const std::string& path, const std::string& section, const std::string& key,
               int fallback = 0);
// The names of the file's sections in file order; empty when unreadable.
std::vector<std::string> ReadIniSectionNames(const std::string& path);
// Creates the file (and its folder) when needed; false when it cannot be written.
bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

}  // namespace platform
