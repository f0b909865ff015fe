/*
 * Keeps one language's texts in insertion order, with a hash index from key to position. Merge
 * writes under an exclusive lock, while Text, Has and the other readers take a shared lock and
 * normalise the requested key with LookupKey before searching.
 */
#include "config/language_table.h"

#include <mutex>

void LanguageTable::Merge(const std::vector<KeyedLine>& entries) {
    std::unique_lock lock(mutex_);
    for (const KeyedLine& entry : entries) {
        // emplace inserts only a new key, giving it the position the entry is about to take; for a
        // duplicate, e.g. a key first stored at position 3, the value at 3 is overwritten and the
        // order stays.
        const auto [found, inserted] = indexByKey_.emplace(entry.key, entries_.size());
        if (inserted)
            entries_.emplace_back(entry.key, entry.value);
        else
            entries_[found->second].second = entry.value;
    }
    loaded_ = true;
}

std::wstring LanguageTable::Text(const std::wstring& key) const {
    // The key is normalised before the lock is taken, which keeps the locked section short.
    const std::wstring lookup = LookupKey(key);
    std::shared_lock lock(mutex_);
    if (!loaded_ || lookup.empty()) return std::wstring();
    const auto found = indexByKey_.find(lookup);
    return found == indexByKey_.end() ? std::wstring() : entries_[found->second].second;
}

bool LanguageTable::Has(const std::wstring& key) const {
    const std::wstring lookup = LookupKey(key);
    std::shared_lock lock(mutex_);
    return loaded_ && indexByKey_.count(lookup) != 0;
}

bool LanguageTable::IsLoaded() const {
    std::shared_lock lock(mutex_);
    return loaded_;
}

size_t LanguageTable::Size() const {
    std::shared_lock lock(mutex_);
    return entries_.size();
}

std::vector<std::wstring> LanguageTable::KeysInFirstSeenOrder() const {
    std::shared_lock lock(mutex_);
    std::vector<std::wstring> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}
