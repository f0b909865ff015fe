#include "export/web_assets.h"

#include <unistd.h>

#include "export/export_files.h"
#include "platform/child_process.h"
#include "platform/path_util.h"

std::string WebAssetsArchive(const std::string& appFolder) {
    return platform::JoinPath(appFolder, "skin/html/assets.7z");
}

std::string FindArchiver(const std::string& appFolder) {
    const std::string beside = platform::JoinPath(appFolder, "7z");
    if (platform::FileExists(beside) && access(beside.c_str(), X_OK) == 0) return beside;
    return platform::FindProgramInPath({"7z", "7zz", "7za"});
}

bool UnpackWebAssets(const std::string& appFolder, const std::string& assetsFolder) {
    const std::string archiver = FindArchiver(appFolder);
    const std::string archive = WebAssetsArchive(appFolder);
    if (archiver.empty() || !platform::FileExists(archive)) return false;
    if (!MakeExportFolder(assetsFolder)) return false;
    return platform::RunProgram({archiver, "x", archive, "-aoa", "-o" + assetsFolder}) == 0;
}
