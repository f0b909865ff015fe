#include "backup/backup_encryption.h"

#include <exception>

#include "backup/plist_reader.h"
#include "platform/path_util.h"

bool BackupIsEncrypted(const std::string& backupFolder) {
    std::string content;
    if (!platform::ReadWholeFile(platform::JoinPath(backupFolder, "Manifest.plist"), content) || content.empty())
        return false;
    try {
        const PlistValue root = ReadPlist(content.data(), content.size());
        const PlistValue* flag = root.find("IsEncrypted");
        return flag && flag->is(PlistValue::Kind::Boolean) && flag->boolean();
    } catch (const std::exception&) {
        // A damaged Manifest.plist says nothing; the manifest itself decides.
        return false;
    }
}
