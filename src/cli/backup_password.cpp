#include "cli/backup_password.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "backup/backup_encryption.h"
#include "backup/backup_keys.h"
#include "backup/secret_bytes.h"

namespace {

// No password is this long; a larger file is another file named by mistake.
constexpr std::streamoff kLongestPasswordFile = 64 * 1024;

// The file's bytes without the one line end an editor or `echo` adds. Read
// into room of the file's size, so that no grown and dropped buffer keeps a
// copy that is never wiped.
bool ReadPasswordFile(const std::string& path, SecretBytes& password, std::string& problem) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (!in || size < 0) {
        problem = "cannot read the password file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (size > kLongestPasswordFile) {
        problem = "the password file " + path + " is too large to hold a password";
        return false;
    }
    SecretBytes text(static_cast<size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(text.data()), size)) {
        problem = "cannot read the password file " + path;
        return false;
    }
    size_t length = text.size();
    if (length > 0 && text.data()[length - 1] == '\n') --length;
    if (length > 0 && text.data()[length - 1] == '\r') --length;
    password = SecretBytes(text.data(), length);
    return true;
}

bool PasswordFromVariable(SecretBytes& password) {
    char* value = std::getenv(kPasswordVariable);
    if (!value) return false;
    password = SecretBytes::FromText(value);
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
