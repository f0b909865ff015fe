// A stored file of the backup that a record refers to (a recording's audio,
// a picture), noted while the analysis lists the records and made readable
// only when someone needs its bytes: an export, a viewer. In an encrypted
// backup this keeps a long list from decrypting every file it names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DecryptedFiles;

struct StoredFile {
    std::string fileId;      // the manifest's id; a plain folder's: the full path
    std::string storedPath;  // where its bytes lie in the backup folder
    int64_t size = -1;       // the plaintext size the manifest states; -1: none
    // Encrypted backups: the file's key wrapped under its protection class's
    // key. A file of no bytes is stored without one.
    bool encrypted = false;
    uint32_t protectionClass = 0;
    std::vector<uint8_t> wrappedKey;

    bool known() const { return !storedPath.empty(); }
};

// Where `file` can be read as the phone had it: its stored path, or for an
// encrypted file a decrypted copy made in `decrypted` on the first call
// (later calls give that copy again). Empty, with the reason in `problem`,
// when it cannot be had.
std::string ReadableCopy(const StoredFile& file, DecryptedFiles* decrypted, std::string& problem);
