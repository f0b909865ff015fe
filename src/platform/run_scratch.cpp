#include "platform/run_scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/known_folders.h"
#include "platform/path_util.h"

namespace platform {
namespace {

constexpr const char kPrefix[] = "run-";
// A folder is made under this name, locked, then renamed: every "run-"
// folder is locked from the moment it bears that name.
constexpr const char kUnlockedPrefix[] = "new-";

std::mutex gMutex;
std::string gFolder;
int gLockFd = -1;
pid_t gOwner = 0;  // a forked child inherits the folder but does not own it

void RemoveAtExit() { RemoveRunScratch(); }

}  // namespace

std::string RunScratchFolder() {
    std::lock_guard<std::mutex> lock(gMutex);
    struct stat info {};
    if (!gFolder.empty()) {
        if (gOwner == getpid() && lstat(gFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return gFolder;
        // Removed under us (a cleaner of the temporary folder), or the
        // parent's: made anew. Closing our copy of the parent's descriptor
        // leaves its lock in place.
        close(gLockFd);
        gLockFd = -1;
        gFolder.clear();
    }
    const std::string scratch = ScratchFolder();
    if (scratch.empty()) return {};
    const std::string name = std::to_string(getpid()) + "-XXXXXX";
    std::string made = JoinPath(scratch, kUnlockedPrefix + name);
    if (!mkdtemp(made.data())) return {};
    const std::string folder = JoinPath(scratch, kPrefix + made.substr(made.size() - name.size()));
    const int fd = open(made.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || rename(made.c_str(), folder.c_str()) != 0) {
        if (fd >= 0) close(fd);
        rmdir(made.c_str());
        return {};
    }
    gFolder = folder;
    gLockFd = fd;
    gOwner = getpid();
    static const bool registered = std::atexit(RemoveAtExit) == 0;
    (void)registered;
    return gFolder;
}

void RemoveRunScratch() {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gFolder.empty() || gOwner != getpid()) return;
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    if (gLockFd >= 0) close(gLockFd);
    gLockFd = -1;
    gFolder.clear();
}

int SweepStaleRunScratch() {
    const std::string scratch = ScratchFolder();
    if (scratch.empty()) return 0;
    DIR* folder = opendir(scratch.c_str());
    if (!folder) return 0;
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.compare(0, sizeof kPrefix - 1, kPrefix) == 0) candidates.push_back(JoinPath(scratch, name));
    }
    closedir(folder);

    int removed = 0;
    for (const std::string& path : candidates) {
        {
            std::lock_guard<std::mutex> lock(gMutex);
            if (path == gFolder) continue;
        }
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) continue;
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A live run holds its folder's lock; one that ended without
        // removing its folder (a crash, a kill) holds nothing.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code error;
            std::filesystem::remove_all(path, error);
            if (!error) ++removed;
        }
        close(fd);
    }
    return removed;
}

}  // namespace platform
