// Copies of files the caller names (attachments, media) placed into export
// folders under safe names: numbered when a name is taken within the export,
// and one copy per source and folder however often it is referred to.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "export/unique_file_names.h"

// How a copy's wanted name is made safe: SafeFileName, or for names people
// read as they stand (a recording's title) SafeReadableFileName.
enum class CopyNaming { kSafe, kReadable };

class ExportFileCopies {
public:
    explicit ExportFileCopies(UniqueFileNames& names) : names_(names) {}

    // Copies the regular file `source` into `folder` (created when needed)
    // as a safe form of `wantedName`, or of the source's own name when that
    // is empty. Returns the name the copy got, or empty when it failed.
    std::string CopyInto(const std::string& folder, const std::string& source, const std::wstring& wantedName = L"",
                         CopyNaming naming = CopyNaming::kSafe);

private:
    UniqueFileNames& names_;
    std::map<std::pair<std::string, std::string>, std::string> copied_;  // (folder, source) -> name
};
