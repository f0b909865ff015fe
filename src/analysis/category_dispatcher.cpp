#include "analysis/category_dispatcher.h"

#include <string>
#include <vector>

#include "analysis/analyse_category.h"
#include "backup/manifest_index.h"
#include "extract/system/address_book_db.h"
#include "extract/system/call_history_db.h"
#include "extract/system/message_db.h"
#include "model/category_id.h"

namespace {

constexpr const char* kHomeDomain = "HomeDomain";

struct FileLookup {
    int ran = 0;       // 0: the lookup itself failed
    std::string path;  // the first match; empty when there is none
};

// `devicePath` begins with '/'. A plain folder of app data has no domains:
// the folder is searched for the bare file name instead.
FileLookup FindDatabase(CFileListDB& manifest, const char* domain, const std::string& devicePath) {
    const bool plainFolder = manifest.kind() == kManifestFolder;
    const std::string pattern = plainFolder ? devicePath.substr(1) : devicePath;
    std::vector<std::string> paths;
    FileLookup found;
    found.ran = manifest.FindFiles(pattern, plainFolder ? manifest.folder() : domain, true, paths);
    if (!paths.empty()) found.path = paths.front();
    return found;
}

}  // namespace

int RunCategoryDispatcher(CategoryResult& result, int category, CFileListDB& manifest, AnalysisEvents& events) {
    result.category = category;
    if (category != kCategoryCallHistory && category != kCategoryContacts && category != kCategoryMessages)
        return 1;  // no extractor for this category yet: nothing found

    const FileLookup contactsFile = FindDatabase(manifest, kHomeDomain, "/AddressBook.sqlitedb");
    if (contactsFile.ran == 0) return 0;
    if (!contactsFile.path.empty()) {
        events.Progress(10);
        result.contacts = std::make_unique<CAddressBookDB>();
        result.contacts->SetNotices(&events);
        // Calls and messages only name their partners by live numbers.
        if (category == kCategoryContacts)
            result.contacts->Open(contactsFile.path.c_str(), 0);
        else
            result.contacts->OpenLive(contactsFile.path.c_str());
        result.contacts->Close();
        if (category == kCategoryContacts) result.databasePath = contactsFile.path;
    }
    if (category == kCategoryContacts) return 1;

    const bool calls = category == kCategoryCallHistory;
    const FileLookup store = FindDatabase(manifest, kHomeDomain, calls ? "/CallHistory.storedata" : "/sms.db");
    if (store.path.empty()) return 1;
    events.Progress(10);
    result.databasePath = store.path;
    if (calls) {
        result.calls = std::make_unique<CCallHistoryDB>(result.contacts.get());
        result.calls->SetNotices(&events);
        result.calls->Open(store.path.c_str(), 0);
        result.calls->Close();
    } else {
        result.messages = std::make_unique<CMessageDB>(result.contacts.get());
        result.messages->SetNotices(&events);
        result.messages->Open(store.path.c_str(), 0);
        result.messages->Close();
    }
    return 1;
}
