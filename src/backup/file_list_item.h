// One stored file of a backup, as the manifest describes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/base_item.h"

struct DBITEM_FileList : BaseItem {
    std::string fileId;            // 40 hex digits; a full path for a plain folder
    std::string domain;
    std::wstring relativePath;     // path on the device; a full path for a plain folder
    int flags = 0;                 // Files.flags: 1 file, 2 folder, 4 link
    std::vector<uint8_t> description;  // Files.file, read with the details flag
    std::wstring storedPath;       // where the bytes lie in the backup
    std::wstring fileName;         // relative path after its last "/"
    int64_t lastModified = 0;      // seconds since 1970
    int64_t lastStatusChange = 0;
    int64_t birth = 0;
    int64_t size = 0;

    // The file name is the relative path after its last "/".
    void SetFileNameFromPath() {
        const size_t slash = relativePath.rfind(L'/');
        fileName = slash == std::wstring::npos ? relativePath : relativePath.substr(slash + 1);
    }
};
