#include "backup/folder_size.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/path_util.h"

namespace {

DIR* OpenFolder(const std::string& path, bool followLink) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = open(path.c_str(), flags);
    if (fd < 0) return nullptr;
    DIR* dir = fdopendir(fd);
    if (!dir) close(fd);
    return dir;
}

}  // namespace

int64_t FolderSize(const std::string& folder, const std::atomic<bool>* cancel) {
    // A stack of folder paths rather than recursion: deep trees must not
    // exhaust the call stack, and only one folder is open at a time.
    std::vector<std::string> pending{folder};
    int64_t total = 0;
    bool first = true;
    while (!pending.empty()) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return -1;
        const std::string path = std::move(pending.back());
        pending.pop_back();
        DIR* dir = OpenFolder(path, first);
        if (!dir && first) return -1;
        first = false;
        if (!dir) continue;  // unreadable, vanished or turned into a link
        while (const dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            struct stat info;
            if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISREG(info.st_mode))
                total += static_cast<int64_t>(info.st_size);
            else if (S_ISDIR(info.st_mode))
                pending.push_back(platform::JoinPath(path, entry->d_name));
        }
        closedir(dir);
    }
    return total;
}
