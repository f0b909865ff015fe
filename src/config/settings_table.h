// The settings table: the values of "Base.dat" as wide texts. Keys are stored
// the way the language table stores them (lower case, ":" appended), so
// "Brand", "brand" and "brand:" are one key.
#pragma once

#include <map>
#include <string>

class SettingsTable {
public:
    void Set(const std::wstring& key, const std::wstring& value);
    // Empty when the key is absent.
    std::wstring Get(const std::wstring& key) const;
    size_t Size() const { return values_.size(); }

private:
    std::map<std::wstring, std::wstring> values_;  // lookup key -> value
};
