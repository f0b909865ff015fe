#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/path_util.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

struct Line {
    std::string raw;       // without the line ending
    bool isSection = false;
    bool isEntry = false;
    std::string name;      // section name or key
    std::string value;     // entry value, trimmed and unquoted
};

Line ParseLine(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    const std::string_view text = Trim(line.raw);
    if (text.empty() || text.front() == ';') return line;
    if (text.front() == '[') {
        const size_t close = text.find(']');
        line.isSection = true;
        line.name = std::string(Trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                                                   : close - 1)));
        return line;
    }
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return line;
    line.isEntry = true;
    line.name = std::string(Trim(text.substr(0, equals)));
    std::string_view value = Trim(text.substr(equals + 1));
    // Like the profile functions: one pair of matching quotes around the value goes.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    line.value = std::string(value);
    return line;
}

struct IniText {
    std::vector<Line> lines;
    bool crlf = false;
    bool bom = false;
};

bool LoadIni(const std::string& path, IniText& ini) {
    std::string contents;
    if (!ReadWholeFile(path, contents)) return false;
    if (contents.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        contents.erase(0, 3);
        ini.bom = true;
    }
    size_t start = 0;
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        std::string raw = contents.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
            ini.crlf = true;
        }
        ini.lines.push_back(ParseLine(std::move(raw)));
        start = end + 1;
    }
    return true;
}

// Finds the entry of the first section of that name that has the key.
const Line* FindEntry(const IniText& ini, const std::string& section, const std::string& key) {
    bool inSection = false;
    for (const Line& line : ini.lines) {
        if (line.isSection)
            inSection = EqualsIgnoreCase(line.name, section);
        else if (inSection && line.isEntry && EqualsIgnoreCase(line.name, key))
            return &line;
    }
    return nullptr;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Replaces the file in one step so a crash never leaves half a file behind.
bool SaveFile(const std::string& path, const std::string& contents) {
    std::string tempPath = path + ".XXXXXX";
    const int fd = mkstemp(tempPath.data());
    if (fd < 0) return false;
    struct stat old;
    fchmod(fd, stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    const bool complete = written == contents.size();
    const bool closed = close(fd) == 0;
    if (!complete || !closed || rename(tempPath.c_str(), path.c_str()) != 0) {
        unlink(tempPath.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& fallback) {
    IniText ini;
    if (!LoadIni(path, ini)) return fallback;
    const Line* entry = FindEntry(ini, section, key);
    return entry ? entry->value : fallback;
}

int ReadIniInt(const std::string& path, const std::string& section, const std::string& key, int fallback) {
    IniText ini;
    if (!LoadIni(path, ini)) return fallback;
    const Line* entry = FindEntry(ini, section, key);
    if (!entry) return fallback;
    // A present value that is no number reads as 0, as the profile functions do.
    const long value = std::strtol(entry->value.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::vector<std::string> ReadIniSectionNames(const std::string& path) {
    std::vector<std::string> names;
    IniText ini;
    if (!LoadIni(path, ini)) return names;
    for (const Line& line : ini.lines)
        if (line.isSection) names.push_back(line.name);
    return names;
}

bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
    if (path.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        section.find(']') != std::string::npos || key.find('=') != std::string::npos ||
        Trim(key) != key || Trim(section) != section)
        return false;

    IniText ini;
    if (!LoadIni(path, ini)) {
        if (PathExists(path)) return false;  // there but unreadable: do not clobber it
        const std::string folder = FolderOf(path);
        std::error_code error;
        if (!folder.empty()) std::filesystem::create_directories(folder, error);
    }

    const std::string entryText = key + "=" + value;
    size_t sectionLine = ini.lines.size();  // first section of that name
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        if (ini.lines[i].isSection && EqualsIgnoreCase(ini.lines[i].name, section)) {
            sectionLine = i;
            break;
        }
    }
    if (sectionLine == ini.lines.size()) {
        ini.lines.push_back(ParseLine("[" + section + "]"));
        ini.lines.push_back(ParseLine(entryText));
    } else {
        size_t lastContent = sectionLine;  // new keys go after the section's last non-blank line
        bool replaced = false;
        for (size_t i = sectionLine + 1; i < ini.lines.size() && !ini.lines[i].isSection; ++i) {
            if (ini.lines[i].isEntry && EqualsIgnoreCase(ini.lines[i].name, key)) {
                ini.lines[i] = ParseLine(entryText);
                replaced = true;
                break;
            }
            if (!Trim(ini.lines[i].raw).empty()) lastContent = i;
        }
        if (!replaced)
            ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1),
                             ParseLine(entryText));
    }

    std::string contents = ini.bom ? "\xEF\xBB\xBF" : "";
    const char* newline = ini.crlf ? "\r\n" : "\n";
    for (const Line& line : ini.lines) contents += line.raw + newline;
    return SaveFile(path, contents);
}

}  // namespace platform
