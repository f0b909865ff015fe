#include "platform/known_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/path_util.h"

namespace platform {
namespace {

// The XDG rules ignore relative values, so only an absolute one counts.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::string();
    return value;
}

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return "/";
}

std::string XdgFolder(const char* variable, const char* homeRelative) {
    std::string folder = AbsoluteEnv(variable);
    if (folder.empty()) folder = JoinPath(HomeFolder(), homeRelative);
    while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
    return folder;
}

std::string TempFolder() {
    std::string folder = AbsoluteEnv("TMPDIR");
    if (folder.empty()) folder = "/tmp";
    while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
    return folder;
}

// The XDG_DOCUMENTS_DIR line of "user-dirs.dirs": XDG_DOCUMENTS_DIR="$HOME/Docs".
std::string DocumentsFolderFromUserDirs() {
    std::ifstream in(JoinPath(XdgFolder("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"));
    const std::string prefix = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t end = line.find('"', prefix.size());
        if (end == std::string::npos) return std::string();
        std::string value = line.substr(prefix.size(), end - prefix.size());
        if (value.compare(0, 5, "$HOME") == 0) value = HomeFolder() + value.substr(5);
        return value.size() > 1 && value[0] == '/' ? value : std::string();
    }
    return std::string();
}

}  // namespace

std::string ApplicationFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) break;
        if (static_cast<size_t>(length) < buffer.size()) {
            std::string exe(buffer.data(), static_cast<size_t>(length));
            std::string folder = FolderOf(exe);
            if (folder.size() > 1) folder.pop_back();
            return folder;
        }
        if (buffer.size() >= (1u << 20)) break;
        buffer.resize(buffer.size() * 2);
    }
    // No /proc: the working folder is the best remaining guess.
    char* cwd = getcwd(nullptr, 0);
    std::string folder = cwd ? cwd : ".";
    std::free(cwd);
    return folder;
}

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserBackupsFolder() { return JoinPath(UserDataFolder(), "tarvenix/backups"); }

std::string UserConfigFolder() { return JoinPath(XdgFolder("XDG_CONFIG_HOME", ".config"), "tarvenix"); }

std::string UserCacheFolder() { return JoinPath(XdgFolder("XDG_CACHE_HOME", ".cache"), "tarvenix"); }

std::string RuntimeFolder() {
    std::string folder = AbsoluteEnv("XDG_RUNTIME_DIR");
    if (folder.empty()) return TempFolder();
    while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
    return folder;
}

std::string ScratchFolder() {
    const std::string folder = JoinPath(TempFolder(), "tarvenix-" + std::to_string(getuid()));
    // Private to the user: the temporary folder is shared by everyone, so a
    // name someone else took (or a link) is not used.
    mkdir(folder.c_str(), 0700);
    struct stat info;
    if (lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
        (info.st_mode & 077) == 0)
        return folder;
    static const std::string fallback = [] {
        std::string pattern = JoinPath(TempFolder(), "tarvenix-XXXXXX");
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }();
    return fallback;
}

std::string DocumentsFolder() {
    std::string folder = AbsoluteEnv("XDG_DOCUMENTS_DIR");
    if (folder.empty()) folder = DocumentsFolderFromUserDirs();
    if (folder.empty()) folder = JoinPath(HomeFolder(), "Documents");
    while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
    return folder;
}

std::string SystemBackupFolder() { return JoinPath(UserDataFolder(), "Apple Computer/MobileSync/Backup"); }

}  // namespace platform
