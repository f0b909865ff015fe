// The description blob the SQLite manifest keeps with every file (Files.file):
// a keyed-archive binary property list whose first dictionary in "$objects"
// holds the file's times and size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "backup/file_list_item.h"

// Fills lastModified, lastStatusChange, birth, size, fileName and time of the
// record. Returns false, filling nothing, when the blob does not decode or
// has no "$objects".
bool DecodeFileDescription(const uint8_t* blob, size_t size, DBITEM_FileList& record);

// What the description says of a file of an encrypted backup.
struct FileEncryptionFacts {
    // "EncryptionKey": 4 bytes of protection class (little-endian), then the
    // wrapped key; empty when the description holds none.
    std::vector<uint8_t> archivedKey;
    // "Size": the plaintext's length; negative when absent.
    int64_t size = -1;
};

// False when the blob does not decode as a keyed archive.
bool DecodeFileEncryption(const uint8_t* blob, size_t size, FileEncryptionFacts& facts);
