/*
 * Finds and reads the texts of one language. The code is first checked to hold only allowed
 * characters, and the archive must list its entry. The main text file in the application folder is
 * then decoded from UTF-16 and parsed into keyed lines, and the extension file's entries are
 * appended after the main ones.
 */
#include "config/language_files.h"

#include "platform/path_util.h"
#include "config/utf16_text.h"

namespace {

std::vector<KeyedLine> ReadEntriesOf(const std::string& path) {
    std::string bytes;
    // A missing or unreadable file gives no entries rather than an error, so the optional
    // extension file needs no separate existence check.
    if (!platform::ReadWholeFile(path, bytes)) return {};
    return ParseKeyedLines(DecodeUtf16LeSkippingBom(bytes));
}

}  // namespace

bool IsValidLanguageCode(const std::string& code) {
    if (code.empty() || code.size() > 16) return false;
    for (const char c : code) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

std::string LanguageArchiveEntry(const std::string& code) { return "Lang/" + code + ".txt"; }

std::string LanguageFilePath(const std::string& appFolder, const std::string& code) {
    return platform::JoinPath(appFolder, code + ".txt");
}

std::string LanguageExtensionPath(const std::string& appFolder, const std::string& code) {
    return platform::JoinPath(appFolder, code + "_ext.txt");
}

bool ReadLanguageEntries(const RecoveryArchive& archive, const std::string& code, const std::string& appFolder,
                         std::vector<KeyedLine>& entries) {
    // Cleared first, so every false return leaves `entries` empty.
    entries.clear();
    if (!IsValidLanguageCode(code) || !archive.HasEntry(LanguageArchiveEntry(code))) return false;
    std::vector<KeyedLine> found = ReadEntriesOf(LanguageFilePath(appFolder, code));
    // A main file that parses to nothing fails the whole read, even when an extension file has
    // entries.
    if (found.empty()) return false;
    // The range-for keeps the temporary vector from ReadEntriesOf alive for the whole loop, so its
    // entries can be moved out one by one.
    for (KeyedLine& entry : ReadEntriesOf(LanguageExtensionPath(appFolder, code))) found.push_back(std::move(entry));
    entries = std::move(found);
    return true;
}
