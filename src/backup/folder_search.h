// File search in a plain folder of app data (a backup without a manifest).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FolderSearchHit {
    std::string path;  // full path
    int64_t size = 0;
};

// The device-style pattern made a platform path: "%" removed, "/" and "\"
// turned into the separator, doubled separators collapsed.
std::string FolderSearchPattern(const std::string& pathPattern, bool& hadWildcard);

// Walks `root` depth-first in directory order without following links. With a
// wildcard the pattern may occur anywhere in a file's full path, without one
// the path must end with it; an empty pattern matches every file.
std::vector<FolderSearchHit> SearchFolder(const std::string& root, const std::string& pathPattern);
