// Finding a category's stores in a backup, and the contacts that name the
// partners of calls and messages.
#pragma once

#include <memory>
#include <string>

class AnalysisEvents;
class CAddressBookDB;
class CFileListDB;

constexpr const char* kHomeDomain = "HomeDomain";

struct StoreLookup {
    bool ran = false;  // false: the lookup itself failed
    std::string path;  // the first match; empty when there is none
};

// The file of `devicePath` (beginning with '/') in `domain`. A plain folder
// of app data has no domains: the folder is searched for the bare file name.
StoreLookup FindStore(CFileListDB& manifest, const char* domain, const std::string& devicePath);

// The phone's address book, when the backup has one.
StoreLookup FindContactsStore(CFileListDB& manifest);

// The live persons of the address book at `path`, read to name the partners
// of calls and messages; null when `path` is empty.
std::unique_ptr<CAddressBookDB> ContactsForNames(const std::string& path, AnalysisEvents& events);
