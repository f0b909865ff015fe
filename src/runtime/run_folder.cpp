/*
 * Finds the per-user folder for the program's traces under the user data folder and creates it,
 * with each missing parent, as it is needed. RunFolderFile builds paths inside it and gives empty
 * text when the folder cannot be made.
 */
#include "runtime/run_folder.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/known_folders.h"
#include "platform/path_util.h"

namespace {

// mkdir -p; the folders we add are private to the user.
bool MakeFolders(const std::string& folder) {
    if (platform::DirectoryExists(folder)) return true;
    // The search starts at index 1 so the leading slash of an absolute path never gives an empty
    // parent; parents that already exist fail with EEXIST and are passed over.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string parent = folder.substr(0, slash);
        if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // EEXIST is also returned when a plain file holds the name, so this check confirms that a
    // directory really stands there.
    return platform::DirectoryExists(folder);
}

}  // namespace

std::string RunFolder() {
    const std::string folder = platform::JoinPath(platform::UserDataFolder(), "tarvenix");
    // The folder is made again on every call, which is cheap once it exists.
    return MakeFolders(folder) ? folder : std::string();
}

std::string RunFolderFile(const std::string& name) {
    const std::string folder = RunFolder();
    return folder.empty() ? std::string() : platform::JoinPath(folder, name);
}
