// The software configuration: "<Brand>/VerCfg.txt" inside "Recovery.dat".
// Every key is written with a prefix, the version name and "-" or "Default-",
// so one archive serves several editions; a lookup tries the own version
// first, then the default.
//
// The update notice merges lines fetched on a worker thread while the UI
// thread reads, so access is locked.
#pragma once

#include <functional>
#include <map>
#include <shared_mutex>
#include <string>

class SoftConfig {
public:
    using MissLog = std::function<void(const std::string& line)>;

    // `missLog` receives the run-log line of a key that is found under neither
    // prefix; by default the run log itself.
    SoftConfig();
    explicit SoftConfig(MissLog missLog);
    SoftConfig(const SoftConfig&) = delete;
    SoftConfig& operator=(const SoftConfig&) = delete;

    // Replaces the entries with those of the UTF-16 file bytes.
    void Load(const std::wstring& version, const std::string& utf16FileBytes);
    // Adds or replaces entries from text in the same line format (the update
    // notice merges lines fetched later).
    void Merge(const std::wstring& text);

    // The value of "<version>-key", else of "Default-key"; else empty, and the
    // run log gets "****** Get soft cfg failed: " with the version and the key.
    std::wstring Text(const std::wstring& key) const;

    std::wstring Version() const;
    size_t Size() const;

private:
    bool Find(const std::wstring& prefixedKey, std::wstring& value) const;  // caller holds the lock
    void MergeLocked(const std::wstring& text);

    MissLog missLog_;
    mutable std::shared_mutex mutex_;
    std::wstring version_;
    std::map<std::wstring, std::wstring> values_;  // lower-case key with ':' -> value
};
