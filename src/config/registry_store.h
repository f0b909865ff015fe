// The program's own registry key, kept as an ini file in the user's
// configuration folder ("registry.ini"); the section is "SOFTWARE\<Company>\<LocalName>"
// from the software configuration.
#pragma once

#include <string>

// The value of `name`; empty when absent or unreadable.
std::string ReadRegistryValue(const std::string& name);
// Stores `value` under `name`; false when the file cannot be written.
bool WriteRegistryValue(const std::string& name, const std::string& value);
