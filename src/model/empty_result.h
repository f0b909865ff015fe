// Why an analysis shows no records: the backup holds none of the kind, the
// manifest lists the store but its file is not in the backup folder, the
// store cannot be read, or the category has no extractor yet. The result
// page, `analyse --json` and `export` each say which.
#pragma once

#include <string>

enum class EmptyKind {
    kNone,            // records were found
    kNoData,          // the store is absent or holds nothing of the kind
    kFileMissing,     // listed by the manifest, missing from the backup folder
    kStoreUnreadable, // there, but not readable as a database (encrypted, another kind of file)
    kNotSupported,    // the category is not read yet
};

struct EmptyResult {
    EmptyKind kind = EmptyKind::kNone;
    std::string file;    // kFileMissing, kStoreUnreadable: the store's file in the backup folder
    std::string listed;  // the store's domain and path as the manifest lists it (empty in a plain folder)
    std::string reason;  // kStoreUnreadable: why it could not be read
};

// "no_data", "file_missing", "store_unreadable", "not_supported"; empty for kNone.
const char* EmptyResultCode(EmptyKind kind);
// The language key of the result page's text (with %s for file and reason).
const wchar_t* EmptyResultKey(EmptyKind kind);
