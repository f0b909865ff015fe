#include "backup/folder_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/path_util.h"

namespace {

struct Entry {
    std::string path;
    bool folder = false;
    int64_t size = 0;
};

std::vector<Entry> ListFolder(const std::string& folder) {
    std::vector<Entry> entries;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return entries;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const std::string path = platform::JoinPath(folder, entry->d_name);
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode))
            entries.push_back({path, S_ISDIR(info.st_mode), static_cast<int64_t>(info.st_size)});
    }
    closedir(dir);
    return entries;
}

bool Matches(const std::string& path, const std::string& pattern, bool wildcard) {
    if (pattern.empty()) return true;
    if (wildcard) return path.find(pattern) != std::string::npos;
    return path.size() >= pattern.size() &&
           path.compare(path.size() - pattern.size(), pattern.size(), pattern) == 0;
}

// Depth-first in directory order, descending into a subfolder where it is met.
// The stack is explicit, so a deep hostile tree cannot exhaust the call stack;
// links are never followed, so it cannot loop.
void Walk(const std::string& root, const std::string& pattern, bool wildcard,
          std::vector<FolderSearchHit>& hits) {
    struct Level {
        std::vector<Entry> entries;
        size_t next = 0;
    };
    std::vector<Level> stack;
    stack.push_back({ListFolder(root), 0});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.entries.size()) {
            stack.pop_back();
            continue;
        }
        const Entry entry = level.entries[level.next++];
        if (entry.folder)
            stack.push_back({ListFolder(entry.path), 0});
        else if (Matches(entry.path, pattern, wildcard))
            hits.push_back({entry.path, entry.size});
    }
}

}  // namespace

std::string FolderSearchPattern(const std::string& pathPattern, bool& hadWildcard) {
    hadWildcard = pathPattern.find('%') != std::string::npos;
    std::string pattern;
    for (char c : pathPattern) {
        if (c == '%') continue;
        if (c == '\\' || c == '/') c = platform::kPathSeparator;
        if (c == platform::kPathSeparator && !pattern.empty() && pattern.back() == c) continue;
        pattern.push_back(c);
    }
    return pattern;
}

std::vector<FolderSearchHit> SearchFolder(const std::string& root, const std::string& pathPattern) {
    bool wildcard = false;
    const std::string pattern = FolderSearchPattern(pathPattern, wildcard);
    std::vector<FolderSearchHit> hits;
    Walk(root, pattern, wildcard, hits);
    return hits;
}
