// Finding a category's stores in a backup, and the contacts that name the
// partners of calls and messages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "categories/category_result.h"
#include "db/evidence_open.h"
#include "extract/system/address_book_db.h"
#include "model/analysis_notice.h"

class CFileListDB;

constexpr const char* kHomeDomain = "HomeDomain";

struct StoreLookup {
    bool ran = false;  // false: the lookup itself failed
    std::string path;  // the first match; empty when there is none
    // The manifest lists the store but its file is not in the backup folder;
    // `path` is where it should lie, `listed` its domain and path.
    bool missing = false;
    std::string listed;
    // In an encrypted backup: why the store could not be decrypted (then
    // `path` is its stored, still encrypted file); empty when it was.
    std::string undecryptable;
    // Its "-wal" and "-journal" as the manifest lists them (stored under
    // names of their own); empty in a plain folder, where they lie beside it.
    db::SideFiles sides;

    // A file was found that can be opened as the store.
    bool readable() const { return !path.empty() && !missing && undecryptable.empty(); }
};

// The file of `devicePath` (beginning with '/') in `domain`, with its side
// files. A plain folder of app data has no domains: the folder is searched
// for the bare file name. A side file that is no regular file (a folder
// named like one) is left out with a line in the run log.
StoreLookup FindStore(CFileListDB& manifest, const char* domain, const std::string& devicePath);

// Every file of `devicePath` in the domains matching `domainPattern` (LIKE
// rules), in the manifest's order; a plain folder gives every file of that
// name. `ran` is false when the lookup itself failed.
std::vector<StoreLookup> FindStores(CFileListDB& manifest, const char* domainPattern, const std::string& devicePath,
                                    bool& ran);

// Every file of `domain` named `prefix`...`suffix` in a folder `folder`
// (a device path without its leading '/'), in the manifest's order, each
// with its side files; a plain folder is searched for that folder anywhere.
std::vector<StoreLookup> FindStoresByName(CFileListDB& manifest, const char* domain, const std::string& folder,
                                          const std::string& prefix, const std::string& suffix);

// The phone's address book, when the backup has one.
StoreLookup FindContactsStore(CFileListDB& manifest);

// The live persons of the address book found, read to name the partners of
// calls and messages; null when none was found.
std::unique_ptr<CAddressBookDB> ContactsForNames(const StoreLookup& store, AnalysisEvents& events);

// Notes in `result` a store the manifest lists whose file is missing.
void NoteMissingStore(const StoreLookup& store, CategoryResult& result);
// Notes in `result` a store of an encrypted backup that could not be decrypted.
void NoteUndecryptableStore(const StoreLookup& store, CategoryResult& result);
// Notes in `result` a store that gave no record because it cannot be read
// as a database (encrypted, or another kind of file), with SQLite's reason.
void NoteUnreadableStore(CDbSqlite& db, const StoreLookup& store, CategoryResult& result);

// Reads the whole store found (live and carved records) with `extractor`,
// reporting to `events`; the store becomes the result's database and the
// extractor's records its list.
template <class Extractor>
void ReadStore(Extractor& extractor, const StoreLookup& store, AnalysisEvents& events, CategoryResult& result) {
    events.Progress(10);
    result.databasePath = store.path;
    extractor.SetNotices(&events);
    extractor.SetSideFiles(store.sides);
    extractor.Open(store.path.c_str(), 0);
    extractor.Close();
    result.records = &extractor.Results();
    if (result.records->empty()) NoteUnreadableStore(extractor, store, result);
}

// A category read from one store of the home domain whose partners are
// named through the contacts: the address book's live persons, then the
// store at `devicePath` (which may be missing: the list then stays empty).
// False when the stores cannot be looked up at all.
template <class Extractor>
bool AnalyseStoreNamedByContacts(CFileListDB& manifest, const char* devicePath, AnalysisEvents& events,
                                 CategoryResult& result) {
    struct Stores : CategoryStores {
        std::unique_ptr<CAddressBookDB> contacts;
        std::unique_ptr<Extractor> store;
    };
    const StoreLookup contactsStore = FindContactsStore(manifest);
    if (!contactsStore.ran) return false;
    auto stores = std::make_unique<Stores>();
    stores->contacts = ContactsForNames(contactsStore, events);
    const StoreLookup store = FindStore(manifest, kHomeDomain, devicePath);
    NoteMissingStore(store, result);
    NoteUndecryptableStore(store, result);
    if (store.readable()) {
        stores->store = std::make_unique<Extractor>(stores->contacts.get());
        ReadStore(*stores->store, store, events, result);
    }
    result.stores = std::move(stores);
    return true;
}
