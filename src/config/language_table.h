// The language table: the texts of one language by key, in the order the
// files gave them. A later entry of a key replaces the earlier value in place;
// a reload keeps the entries the new files do not mention.
//
// Reads may come from any thread (exports format their headers on a worker)
// while the UI thread reloads the table for a language switch, so access is
// locked.
#pragma once

#include <cstddef>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/keyed_lines.h"

class LanguageTable {
public:
    LanguageTable() = default;
    LanguageTable(const LanguageTable&) = delete;
    LanguageTable& operator=(const LanguageTable&) = delete;

    // Inserts the entries in order and marks the table loaded.
    void Merge(const std::vector<KeyedLine>& entries);

    // The value of `key` ("Scanning" and "Scanning:" are the same key, case
    // ignored); empty before the first Merge, for an empty key and for an
    // unknown one.
    std::wstring Text(const std::wstring& key) const;
    bool Has(const std::wstring& key) const;

    bool IsLoaded() const;
    size_t Size() const;
    // The stored keys (lower case, with ':') in the order first seen: a
    // replaced value keeps its place, so this is the order of the entries.
    std::vector<std::wstring> KeysInFirstSeenOrder() const;

private:
    mutable std::shared_mutex mutex_;
    bool loaded_ = false;
    std::vector<std::pair<std::wstring, std::wstring>> entries_;  // (key, value), file order
    std::unordered_map<std::wstring, size_t> indexByKey_;         // key -> position in entries_
};
