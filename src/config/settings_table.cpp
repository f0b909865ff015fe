/*
 * Stores values under keys normalised by LookupKey, so Set and Get agree on case and spelling.
 */
#include "config/settings_table.h"

#include "config/keyed_lines.h"

void SettingsTable::Set(const std::wstring& key, const std::wstring& value) {
    const std::wstring lookup = LookupKey(key);
    // A key that normalises to empty is dropped without notice.
    if (!lookup.empty()) values_[lookup] = value;
}

std::wstring SettingsTable::Get(const std::wstring& key) const {
    const auto found = values_.find(LookupKey(key));
    return found == values_.end() ? std::wstring() : found->second;
}
