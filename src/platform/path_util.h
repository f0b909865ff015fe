// Paths: joining with the platform separator, folder of a file, existence
// tests. Formats written with backslashes become the platform separator here;
// device paths inside a backup keep their "/".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr char kPathSeparator = '/';

// "a" + "b" -> "a/b"; never doubles the separator.
std::string JoinPath(std::string_view folder, std::string_view name);
std::string WithTrailingSeparator(std::string_view folder);
// The path without its last component, with a trailing separator.
std::string FolderOf(std::string_view path);
// The last component.
std::string FileNameOf(std::string_view path);
// Turns Windows separators into the platform's.
std::string FromWindowsPath(std::string_view path);

bool FileExists(const std::string& path);       // a regular file (links followed)
bool DirectoryExists(const std::string& path);
bool PathExists(const std::string& path);
int64_t FileSize(const std::string& path);      // -1 when unreadable
// Whole-file read of a regular file; false when it is none or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& contents);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Whether `path` is `folder` or lies below it, compared after resolving
// links and "..", so another spelling of the folder is caught too. False
// when either cannot be resolved or `folder` is empty.
bool IsInsideFolder(const std::string& path, const std::string& folder);

}  // namespace platform
