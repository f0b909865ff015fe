#include "backup/stored_file.h"

#include "backup/decrypted_files.h"

std::string ReadableCopy(const StoredFile& file, DecryptedFiles* decrypted, std::string& problem) {
    if (!file.known()) {
        problem = "the backup holds no stored file for it";
        return {};
    }
    if (!file.encrypted) return file.storedPath;
    if (!decrypted) {
        problem = "the keys of the encrypted backup are no longer held";
        return {};
    }
    if (file.wrappedKey.empty()) {
        // A file of no bytes is stored without a key; any other needs one.
        if (file.size == 0) return decrypted->Empty(file.fileId, problem);
        problem = "the manifest gives no key for the file";
        return {};
    }
    SecretBytes key;
    if (!decrypted->keys().FileKey(file.protectionClass, file.wrappedKey.data(), file.wrappedKey.size(), key,
                                   problem))
        return {};
    return decrypted->Decrypt(file.storedPath, file.fileId, key, PlainSize{file.size}, problem);
}
