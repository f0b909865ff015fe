/*
 * Holds the software configuration as normalised key-value pairs guarded by a shared mutex. Load
 * decodes the UTF-16 bytes and replaces all values, and Merge adds lines on top. Text looks a key
 * up under the version prefix, then under the Default prefix, and reports misses through the
 * injected log function.
 */
#include "config/soft_config.h"

#include <mutex>

#include "platform/text_codec.h"
#include "config/keyed_lines.h"
#include "runtime/run_log_line.h"
#include "config/utf16_text.h"

SoftConfig::SoftConfig() : missLog_(AppendRunLogLine) {}

SoftConfig::SoftConfig(MissLog missLog) : missLog_(std::move(missLog)) {}

void SoftConfig::Load(const std::wstring& version, const std::string& utf16FileBytes) {
    // Decoding happens before the lock is taken, so readers wait only while the values are
    // replaced.
    const std::wstring text = DecodeUtf16LeSkippingBom(utf16FileBytes);
    std::unique_lock lock(mutex_);
    version_ = version;
    values_.clear();
    MergeLocked(text);
}

void SoftConfig::Merge(const std::wstring& text) {
    std::unique_lock lock(mutex_);
    MergeLocked(text);
}

void SoftConfig::MergeLocked(const std::wstring& text) {
    for (KeyedLine& entry : ParseKeyedLines(text)) values_[entry.key] = std::move(entry.value);
}

std::wstring SoftConfig::Version() const {
    std::shared_lock lock(mutex_);
    return version_;
}

size_t SoftConfig::Size() const {
    std::shared_lock lock(mutex_);
    return values_.size();
}

bool SoftConfig::Find(const std::wstring& prefixedKey, std::wstring& value) const {
    const auto found = values_.find(LookupKey(prefixedKey));
    if (found == values_.end()) return false;
    value = found->second;
    return true;
}

std::wstring SoftConfig::Text(const std::wstring& key) const {
    std::wstring value;
    if (key.empty()) return value;
    std::wstring version;
    {
        std::shared_lock lock(mutex_);
        // Find must run under the lock; the version is copied so the log line can be built after
        // the lock is released.
        if (Find(version_ + L"-" + key, value) || Find(L"Default-" + key, value)) return value;
        version = version_;
    }
    // The miss is logged outside the lock, so a slow log never blocks a Load or a Merge.
    if (missLog_) missLog_("****** Get soft cfg failed: " + platform::WideToUtf8(version + key));
    return std::wstring();
}
