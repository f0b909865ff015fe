/*
 * Writes a ZIP archive into a ZipMemoryFile through minizip's memory callbacks, one deflated entry
 * per name in the given order. BuildRecoveryFile then XOR-scrambles the result for Recovery.dat.
 */
#include "config/recovery_archive_writer.h"

#include <zip.h>

#include "config/recovery_scramble.h"
#include "config/zip_memory_file.h"

std::string BuildZipArchive(const ArchiveEntries& entries) {
    ZipMemoryFile file;
    zlib_filefunc64_def functions = ZipMemoryFunctions(file);
    zipFile zip = zipOpen2_64("Recovery.dat", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip) return std::string();
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        // A fixed date keeps the archive the same for the same sources.
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mday = 1;
        if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_BEST_COMPRESSION, 0) != ZIP_OK) {
            ok = false;
            break;
        }
        ok = zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
        // The entry is closed even when the write failed, and a failed close also turns ok false.
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
        if (!ok) break;
    }
    // zipClose runs on every path after a successful open, so a failed entry still releases the
    // handle.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    return ok ? file.bytes : std::string();
}

std::string BuildRecoveryFile(const ArchiveEntries& entries) {
    // An empty result stays empty after scrambling, so failure still shows as empty.
    std::string bytes = BuildZipArchive(entries);
    ScrambleRecoveryBytes(bytes);
    return bytes;
}
