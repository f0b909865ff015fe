#include "platform/path_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

// Length of the path without trailing separators, keeping a lone root "/".
size_t TrimmedLength(std::string_view path) {
    size_t length = path.size();
    while (length > 1 && path[length - 1] == kPathSeparator) --length;
    return length;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    size_t skip = 0;
    while (skip < name.size() && name[skip] == kPathSeparator) ++skip;
    name.remove_prefix(skip);
    std::string joined = WithTrailingSeparator(folder);
    joined.append(name);
    return joined;
}

std::string WithTrailingSeparator(std::string_view folder) {
    std::string result(folder);
    if (result.empty() || result.back() != kPathSeparator) result += kPathSeparator;
    return result;
}

std::string FolderOf(std::string_view path) {
    const std::string_view trimmed = path.substr(0, TrimmedLength(path));
    const size_t slash = trimmed.rfind(kPathSeparator);
    if (slash == std::string_view::npos) return std::string();
    if (trimmed.size() == 1) return std::string();  // "/" has no folder above it
    return std::string(trimmed.substr(0, slash + 1));
}

std::string FileNameOf(std::string_view path) {
    const std::string_view trimmed = path.substr(0, TrimmedLength(path));
    if (trimmed == "/") return std::string();
    const size_t slash = trimmed.rfind(kPathSeparator);
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

std::string FromWindowsPath(std::string_view path) {
    std::string result(path);
    for (char& c : result)
        if (c == '\\') c = kPathSeparator;
    return result;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

int64_t FileSize(const std::string& path) {
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<int64_t>(info.st_size);
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    if (path.empty()) return false;
    // Non-blocking open and a regular-file check: a pipe or device in place of
    // a file must not hang or flood the reader.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        contents.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    if (!ok) contents.clear();
    return ok;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(std::filesystem::u8path(path), error);
    if (error) return false;
    const std::filesystem::path outer = std::filesystem::weakly_canonical(std::filesystem::u8path(folder), error);
    if (error || outer.empty()) return false;
    auto part = inner.begin();
    for (const std::filesystem::path& level : outer) {
        if (level.empty()) continue;  // the trailing separator's empty level
        if (part == inner.end() || *part != level) return false;
        ++part;
    }
    return true;
}

}  // namespace platform
