#include "export/export_file_copies.h"

#include "export/export_files.h"
#include "export/safe_file_name.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"

std::string ExportFileCopies::CopyInto(const std::string& folder, const std::string& source,
                                       const std::wstring& wantedName, CopyNaming naming) {
    const auto key = std::make_pair(folder, source);
    if (const auto found = copied_.find(key); found != copied_.end()) return found->second;
    if (!platform::FileExists(source) || !MakeExportFolder(folder)) return std::string();

    const std::wstring name = wantedName.empty() ? platform::Utf8ToWide(platform::FileNameOf(source)) : wantedName;
    const std::string safe =
        naming == CopyNaming::kReadable ? SafeReadableFileName(name, "file") : SafeFileName(name, "file");
    const std::string claimed = names_.Claim(folder, safe);
    if (!CopyExportFile(source, platform::JoinPath(folder, claimed))) return std::string();
    copied_[key] = claimed;
    return claimed;
}
