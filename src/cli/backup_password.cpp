#include "cli/backup_password.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "backup/backup_encryption.h"
#include "backup/backup_keys.h"
#include "backup/secret_bytes.h"

namespace {

// The file's bytes without the one line end an editor or `echo` adds.
bool ReadPasswordFile(const std::string& path, SecretBytes& password, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot read the password file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t length = text.size();
    if (length > 0 && text[length - 1] == '\n') --length;
    if (length > 0 && text[length - 1] == '\r') --length;
    password = SecretBytes::FromText(std::string_view(text.data(), length));
    WipeBytes(text.data(), text.size());
    return true;
}

bool PasswordFromVariable(SecretBytes& password) {
    char* value = std::getenv(kPasswordVariable);
    if (!value) return false;
    password = SecretBytes::FromText(value);
    WipeBytes(value, std::strlen(value));
    unsetenv(kPasswordVariable);
    return true;
}

}  // namespace

bool UnlockBackupForCommand(const std::string& backupFolder, const std::string& passwordFile, std::ostream* progress,
                            std::string& problem) {
    if (!BackupIsEncrypted(backupFolder) || KeptBackupKeys(backupFolder)) return true;
    SecretBytes password;
    if (!passwordFile.empty()) {
        if (!ReadPasswordFile(passwordFile, password, problem)) return false;
    } else if (!PasswordFromVariable(password)) {
        problem = std::string("the backup is encrypted: give its password in a file with ") + kPasswordFileOption +
                  " FILE or in the " + kPasswordVariable + " variable";
        return false;
    }
    UnlockProgress shown;
    if (progress)
        shown = [progress](int percent) { *progress << "\rderiving the backup's key: " << percent << '%' << std::flush; };
    const UnlockResult unlocked = BackupKeys::Unlock(backupFolder, password, shown);
    if (progress) *progress << '\n';
    switch (unlocked.status) {
    case UnlockStatus::kUnlocked:
        KeepBackupKeys(backupFolder, unlocked.keys);
        return true;
    case UnlockStatus::kWrongPassword:
        problem = "wrong password for this encrypted backup";
        return false;
    default:
        problem = "the encrypted backup cannot be opened: " + unlocked.problem;
        return false;
    }
}
