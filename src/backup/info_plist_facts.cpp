#include "backup/info_plist_facts.h"

#include <climits>
#include <cstdint>
#include <ctime>
#include <exception>

#include "backup/plist_reader.h"
#include "platform/text_codec.h"

namespace {

constexpr std::string_view kBinaryMagic = "bplist00";

// The text between `open` and `close` that follow the key tag; empty when
// any of the three is missing.
std::string_view TextAfterKey(std::string_view content, std::string_view keyTag, std::string_view open,
                              std::string_view close) {
    const size_t key = content.find(keyTag);
    if (key == std::string_view::npos) return {};
    const size_t start = content.find(open, key + keyTag.size());
    if (start == std::string_view::npos) return {};
    const size_t valueStart = start + open.size();
    const size_t end = content.find(close, valueStart);
    if (end == std::string_view::npos) return {};
    return content.substr(valueStart, end - valueStart);
}

// "#233" or "#xE9" as UTF-8; empty when it names no character.
std::string CharacterReference(std::string_view name) {
    const bool hex = name.size() >= 2 && (name[1] == 'x' || name[1] == 'X');
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return std::string();
    uint32_t code = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::string();
        code = code * (hex ? 16u : 10u) + static_cast<uint32_t>(digit);
        if (code > 0x10FFFF) return std::string();
    }
    if (code == 0) return std::string();
    return platform::WideToUtf8(std::wstring(1, static_cast<wchar_t>(code)));
}

// XML escapes ("&amp;", "&#233;", ...) so that a name reads the same as it
// does from a binary property list. Unknown escapes stay as written.
std::string DecodeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t found = text[i] == '&' ? text.substr(i, 13).find(';') : std::string_view::npos;
        if (found == std::string_view::npos) {  // escapes are short
            out += text[i];
            continue;
        }
        const std::string_view name = text.substr(i + 1, found - 1);
        std::string replacement;
        if (name == "amp")
            replacement = "&";
        else if (name == "lt")
            replacement = "<";
        else if (name == "gt")
            replacement = ">";
        else if (name == "quot")
            replacement = "\"";
        else if (name == "apos")
            replacement = "'";
        else if (!name.empty() && name[0] == '#')
            replacement = CharacterReference(name);
        if (replacement.empty()) {
            out += text[i];
            continue;
        }
        out += replacement;
        i += found;
    }
    return out;
}

// "%d" of one date field: optional blanks and sign, then digits.
bool ReadNumber(std::string_view text, size_t& pos, int& value) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    const size_t start = pos;
    long long number = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        number = number * 10 + (text[pos++] - '0');
        if (number > INT_MAX) return false;
    }
    if (pos == start) return false;
    value = static_cast<int>(negative ? -number : number);
    return true;
}

// "%d-%d-%dT%d:%d:%dZ" in UTC, as local time.
BackupTime ParseUtcDate(std::string_view text) {
    static const char kSeparators[] = {'-', '-', 'T', ':', ':'};
    int fields[6] = {};
    size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        if (!ReadNumber(text, pos, fields[i])) return {};
        if (i < 5) {
            if (pos >= text.size() || text[pos] != kSeparators[i]) return {};
            ++pos;
        }
    }
    // Out-of-range fields would make timegm overflow.
    if (fields[0] < -100000 || fields[0] > 100000) return {};
    std::tm utc{};
    utc.tm_year = fields[0] - 1900;
    utc.tm_mon = fields[1] - 1;
    utc.tm_mday = fields[2];
    utc.tm_hour = fields[3];
    utc.tm_min = fields[4];
    utc.tm_sec = fields[5];
    return LocalBackupTime(static_cast<int64_t>(timegm(&utc)));
}

InfoPlistFacts FactsFromXmlText(std::string_view content) {
    InfoPlistFacts facts;
    facts.deviceName = DecodeXmlText(TextAfterKey(content, "<key>Device Name</key>", "<string>", "</string>"));
    facts.lastBackup = ParseUtcDate(TextAfterKey(content, "<key>Last Backup Date</key>", "<date>", "</date>"));
    facts.productVersion =
        DecodeXmlText(TextAfterKey(content, "<key>Product Version</key>", "<string>", "</string>"));
    facts.productType = DecodeXmlText(TextAfterKey(content, "<key>Product Type</key>", "<string>", "</string>"));
    return facts;
}

InfoPlistFacts FactsFromBinary(std::string_view content) {
    InfoPlistFacts facts;
    try {
        const PlistValue root = ReadPlist(content.data(), content.size());
        const auto text = [&](const char* key) {
            const PlistValue* value = root.find(key);
            return value && value->is(PlistValue::Kind::String) ? value->string() : std::string();
        };
        facts.deviceName = text("Device Name");
        facts.productVersion = text("Product Version");
        facts.productType = text("Product Type");
        const PlistValue* date = root.find("Last Backup Date");
        if (date && date->is(PlistValue::Kind::Date)) facts.lastBackup = LocalBackupTime(date->date().seconds);
    } catch (const std::exception&) {
        return InfoPlistFacts{};  // undecodable: a row with empty fields
    }
    return facts;
}

}  // namespace

BackupTime LocalBackupTime(int64_t utcSeconds) {
    const std::time_t value = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (!localtime_r(&value, &local) || local.tm_year > INT_MAX - 1900) return {};
    BackupTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    return time;
}

InfoPlistFacts ReadInfoPlistFacts(std::string_view content) {
    if (content.substr(0, kBinaryMagic.size()) == kBinaryMagic) return FactsFromBinary(content);
    return FactsFromXmlText(content);
}
