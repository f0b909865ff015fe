// "Recovery.dat" opened: the unscrambled ZIP archive held in memory, its
// entries read by name.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "config/zip_memory_file.h"

class RecoveryArchive {
public:
    // An entry larger than this is taken for damage, not read.
    static constexpr size_t kMaxEntryBytes = 16u << 20;
    // A file larger than this is no archive of ours.
    static constexpr size_t kMaxFileBytes = 64u << 20;

    RecoveryArchive();
    ~RecoveryArchive();
    RecoveryArchive(const RecoveryArchive&) = delete;
    RecoveryArchive& operator=(const RecoveryArchive&) = delete;

    // Reads the file whole; false when it is missing, unreadable or too large.
    static bool ReadFile(const std::string& path, std::string& bytes);

    // Opens already unscrambled ZIP bytes; false when they are no archive.
    bool Open(std::string zipBytes);
    bool IsOpen() const { return handle_ != nullptr; }

    bool HasEntry(const std::string& name) const;
    // The entry's bytes; false when absent, too large, damaged or failing its CRC.
    bool ReadEntry(const std::string& name, std::string& contents) const;

private:
    void Close();

    std::unique_ptr<ZipMemoryFile> file_;  // stays at one address while the handle uses it
    void* handle_ = nullptr;               // unzFile
};
