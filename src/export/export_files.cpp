#include "export/export_files.h"

#include <filesystem>
#include <fstream>

#include "platform/path_util.h"

namespace fs = std::filesystem;

namespace {

bool SomethingAt(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// Removes a file or link at `path`; a folder there stays and makes the write fail.
void RemoveFileAt(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!error && status.type() != fs::file_type::directory && status.type() != fs::file_type::not_found)
        fs::remove(path, error);
}

}  // namespace

bool MakeExportFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    return platform::DirectoryExists(folder);
}

bool WriteExportFile(const std::string& path, std::string_view bytes) { return WriteExportFile(path, {bytes}); }

bool WriteExportFile(const std::string& path, std::initializer_list<std::string_view> parts) {
    RemoveFileAt(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const std::string_view bytes : parts) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

bool CopyExportFile(const std::string& source, const std::string& target) {
    if (!platform::FileExists(source)) return false;
    RemoveFileAt(target);
    std::error_code error;
    return fs::copy_file(source, target, fs::copy_options::none, error) && !error;
}

bool CopyExportFileOnce(const std::string& source, const std::string& target) {
    if (SomethingAt(target)) return platform::FileExists(target);
    return CopyExportFile(source, target);
}
