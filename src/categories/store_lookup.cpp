#include "categories/store_lookup.h"

#include <vector>

#include "backup/like_pattern.h"
#include "backup/manifest_index.h"
#include "extract/system/address_book_db.h"
#include "model/analysis_notice.h"

StoreLookup FindStore(CFileListDB& manifest, const char* domain, const std::string& devicePath) {
    const bool plainFolder = manifest.kind() == kManifestFolder;
    // A device path is a name, not a pattern: a "_" or "%" in it stands for itself.
    const std::string pattern = plainFolder ? devicePath.substr(1) : EscapeLike(devicePath);
    std::vector<std::string> paths;
    StoreLookup found;
    found.ran = manifest.FindFiles(pattern, plainFolder ? manifest.folder() : domain, true, paths) != 0;
    if (!paths.empty()) found.path = paths.front();
    return found;
}

StoreLookup FindContactsStore(CFileListDB& manifest) {
    return FindStore(manifest, kHomeDomain, "/AddressBook.sqlitedb");
}

std::unique_ptr<CAddressBookDB> ContactsForNames(const std::string& path, AnalysisEvents& events) {
    if (path.empty()) return nullptr;
    events.Progress(10);
    auto contacts = std::make_unique<CAddressBookDB>();
    contacts->SetNotices(&events);
    // Partners are only named by live numbers.
    contacts->OpenLive(path.c_str());
    contacts->Close();
    return contacts;
}
