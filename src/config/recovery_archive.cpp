/*
 * Wraps a minizip read handle over an in-memory ZipMemoryFile. Open takes the unscrambled bytes
 * and opens them through the memory callbacks, and HasEntry moves minizip's current entry to a
 * name. ReadEntry inflates that current entry into a string within a size limit, so it calls
 * HasEntry immediately before reading.
 */
#include "config/recovery_archive.h"

#include <unzip.h>

#include "platform/path_util.h"

RecoveryArchive::RecoveryArchive() : file_(std::make_unique<ZipMemoryFile>()) {}

RecoveryArchive::~RecoveryArchive() { Close(); }

void RecoveryArchive::Close() {
    if (handle_) unzClose(static_cast<unzFile>(handle_));
    handle_ = nullptr;
}

bool RecoveryArchive::ReadFile(const std::string& path, std::string& bytes) {
    const int64_t size = platform::FileSize(path);
    // A negative size means the file could not be examined; checking the size before reading keeps
    // a huge file from being loaded at all, and the check after covers a file that grew in
    // between.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes) return false;
    return platform::ReadWholeFile(path, bytes) && bytes.size() <= kMaxFileBytes;
}

bool RecoveryArchive::Open(std::string zipBytes) {
    // The old handle reads through file_, so it is closed before that buffer is overwritten.
    Close();
    file_->bytes = std::move(zipBytes);
    file_->position = 0;
    zlib_filefunc64_def functions = ZipMemoryFunctions(*file_);
    // The name is only a label; the memory callbacks ignore the path.
    handle_ = unzOpen2_64("Recovery.dat", &functions);
    return handle_ != nullptr;
}

bool RecoveryArchive::HasEntry(const std::string& name) const {
    // Names compare exactly (case counts), as the archive writes them.
    return handle_ && unzLocateFile(static_cast<unzFile>(handle_), name.c_str(), 1) == UNZ_OK;
}

bool RecoveryArchive::ReadEntry(const std::string& name, std::string& contents) const {
    contents.clear();
    if (!HasEntry(name)) return false;
    unzFile zip = static_cast<unzFile>(handle_);
    unz_file_info64 info{};
    // The directory's declared size is checked first, so an oversized entry is refused before
    // anything is inflated.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kMaxEntryBytes)
        return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    std::string bytes;
    // The reservation is bounded by kMaxEntryBytes, because larger declared sizes were refused
    // above.
    bytes.reserve(static_cast<size_t>(info.uncompressed_size));
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const int count = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (count < 0) {
            ok = false;
            break;
        }
        if (count == 0) break;
        // The size in the directory may lie; the limit holds for what is inflated.
        if (bytes.size() + static_cast<size_t>(count) > kMaxEntryBytes) {
            ok = false;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(count));
    }
    // Closing checks the CRC once the whole entry was read.
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    // contents is only set on success, so a partial or failed read never reaches the caller.
    if (ok) contents = std::move(bytes);
    return ok;
}
