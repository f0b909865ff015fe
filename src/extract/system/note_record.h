// One note of the phone's notes, from the older store (notes.sqlite) or the
// newer one (NoteStore.sqlite), live or carved from a deleted row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/base_item.h"

struct DBITEM_Note : BaseItem {
    DBITEM_Note() {
        title = &Heading;
        subtitle = &Body;
    }

    void ListFields(RecordFieldList& fields) const override;

    int32_t RowId = -1;      // Z_PK of the note's row
    int32_t Entity = 0;      // Z_ENT
    int32_t Version = 0;     // Z_OPT
    // The older store: ZOWNER of the body row. The newer store: ZNOTE of the
    // body row (the note's Z_PK), or the Z_PK of a carved object row.
    int32_t OwnerId = 0;
    // The older store's ZEXTERNALCONTENTREF; the newer store's
    // initialisation vector of an encrypted body, in hex.
    std::string CryptoInfo;
    std::string Body;        // UTF-8; empty for a locked note
    int32_t NoteDataId = 0;  // ZNOTEDATA: the Z_PK of the note's body row
    std::wstring Title;
    std::wstring Snippet;
    // Seconds since 2001 as stored (integer part); 0 when none is stored.
    int64_t CreationDate = 0;
    std::vector<std::string> AttachmentPaths;  // readable local paths, UTF-8
    std::string Identifier;  // ZIDENTIFIER
    int32_t Locked = 0;      // password protected: the body is encrypted
    int32_t RecentlyDeleted = 0;  // waits in the "Recently Deleted" folder

    // The row and export heading: the title, else the body's first 16 characters.
    std::wstring Heading;
    void SetHeading();

    // Read from the object table only, while its rows are sorted out.
    bool hasCreation = false;
    int32_t Folder = 0;       // ZFOLDER
    int32_t FolderType = -1;  // ZFOLDERTYPE of a folder row; -1: none
    int32_t NoteRef = 0;      // ZNOTE of an attachment row
    int32_t MediaRef = 0;     // ZMEDIA of an attachment row
    int32_t MarkedForDeletion = 0;
};

// "%d%s" of the owner and the body's first 256 characters: two notes with
// the same key are the same note.
std::wstring NoteKey(const DBITEM_Note& note);
