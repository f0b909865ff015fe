#include "extract/system/note_db.h"

#include <utility>

#include "db/table_layout.h"
#include "extract/system/apple_time.h"
#include "extract/system/note_body.h"
#include "platform/text_codec.h"
#include "runtime/run_log_line.h"

namespace {

using Note = DBITEM_Note;

std::string HexOf(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

// Core Data leaves an unset date NULL: the first date a row has is its own.
void ReadCreation(Note& note, const StoredValue& value) {
    if (note.hasCreation || value.kind == StoredValue::kNull) return;
    note.hasCreation = true;
    note.CreationDate = Integer(value);
}

// A note without a modification date shows when it was made.
void TimeFromCreation(Note& note) {
    if (note.time == 0 && note.hasCreation) note.time = CallDateToUnixTime(static_cast<double>(note.CreationDate));
}

}  // namespace

NoteList::NoteList() = default;
NoteList::~NoteList() = default;

const TableMap<DBITEM_Note>& OlderNoteBodyMap() {
    static const TableMap<Note> map = {
        "ZNOTEBODY",
        {
            {"Z_PK", ColumnUse::kKey, [](Note& n, const StoredValue& v) { n.RowId = Integer32(v); }},
            {"Z_ENT", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Entity = Integer32(v); }},
            {"Z_OPT", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Version = Integer32(v); }},
            {"ZOWNER", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.OwnerId = Integer32(v); }},
            {"ZCONTENT", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Body = ValidUtf8Text(v); }},
            {"ZEXTERNALCONTENTREF", ColumnUse::kOptional,
             [](Note& n, const StoredValue& v) { n.CryptoInfo = AnsiText(v); }},
        },
    };
    return map;
}

const TableMap<DBITEM_Note>& OlderNoteMap() {
    static const TableMap<Note> map = {
        "ZNOTE",
        {
            {"Z_PK", ColumnUse::kKey, [](Note& n, const StoredValue& v) { n.RowId = Integer32(v); }},
            {"ZTITLE", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Title = WideText(v); }},
            {"ZCREATIONDATE", ColumnUse::kOptional, ReadCreation},
            {"ZMODIFICATIONDATE", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.time = AppleSeconds(v); }},
            {"ZDELETEDFLAG", ColumnUse::kOptional,
             [](Note& n, const StoredValue& v) { n.MarkedForDeletion = Integer32(v); }},
            {"ZGUID", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Identifier = AnsiText(v); }},
        },
    };
    return map;
}

const TableMap<DBITEM_Note>& NoteObjectMap() {
    static const TableMap<Note> map = {
        "ZICCLOUDSYNCINGOBJECT",
        {
            {"Z_PK", ColumnUse::kKey, [](Note& n, const StoredValue& v) { n.RowId = Integer32(v); }},
            {"Z_ENT", ColumnUse::kKey, [](Note& n, const StoredValue& v) { n.Entity = Integer32(v); }},
            {"Z_OPT", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Version = Integer32(v); }},
            {"ZMARKEDFORDELETION", ColumnUse::kOptional,
             [](Note& n, const StoredValue& v) { n.MarkedForDeletion = Integer32(v); }},
            {"ZISPASSWORDPROTECTED", ColumnUse::kOptional,
             [](Note& n, const StoredValue& v) { n.Locked = Integer32(v) == 1; }},
            {"ZNOTEDATA", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.NoteDataId = Integer32(v); }},
            // The note's creation date moved as the model grew: the newest column first.
            {"ZCREATIONDATE3", ColumnUse::kOptional, ReadCreation},
            {"ZCREATIONDATE1", ColumnUse::kOptional, ReadCreation},
            {"ZCREATIONDATE", ColumnUse::kOptional, ReadCreation},
            {"ZMODIFICATIONDATE1", ColumnUse::kOptional,
             [](Note& n, const StoredValue& v) { n.time = AppleSeconds(v); }},
            {"ZSNIPPET", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Snippet = WideText(v); }},
            {"ZTITLE1", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Title = WideText(v); }},
            {"ZIDENTIFIER", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Identifier = AnsiText(v); }},
            {"ZFOLDER", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Folder = Integer32(v); }},
            {"ZFOLDERTYPE", ColumnUse::kOptional,
             [](Note& n, const StoredValue& v) {
                 if (v.kind != StoredValue::kNull) n.FolderType = Integer32(v);
             }},
            {"ZNOTE", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.NoteRef = Integer32(v); }},
            {"ZMEDIA", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.MediaRef = Integer32(v); }},
            {"ZCRYPTOINITIALIZATIONVECTOR", ColumnUse::kOptional,
             [](Note& n, const StoredValue& v) { n.CryptoInfo = HexOf(Bytes(v)); }},
        },
    };
    return map;
}

const TableMap<DBITEM_Note>& NoteDataMap() {
    static const TableMap<Note> map = {
        "ZICNOTEDATA",
        {
            {"Z_PK", ColumnUse::kKey, [](Note& n, const StoredValue& v) { n.RowId = n.NoteDataId = Integer32(v); }},
            {"Z_ENT", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Entity = Integer32(v); }},
            {"Z_OPT", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.Version = Integer32(v); }},
            {"ZNOTE", ColumnUse::kOptional, [](Note& n, const StoredValue& v) { n.OwnerId = Integer32(v); }},
            {"ZCRYPTOINITIALIZATIONVECTOR", ColumnUse::kOptional,
             [](Note& n, const StoredValue& v) { n.CryptoInfo = HexOf(Bytes(v)); }},
            // A blob that is neither gzip nor a note record (a locked note's
            // encrypted body) leaves the body empty.
            {"ZDATA", ColumnUse::kKey, [](Note& n, const StoredValue& v) { n.Body = DecodeNoteBody(Bytes(v)).text; }},
        },
    };
    return map;
}

CIphoneNoteDB::CIphoneNoteDB(NoteList& list) : list_(list) {}

CIphoneNoteDB::~CIphoneNoteDB() = default;

std::string CIphoneNoteDB::TableName(int tableIndex) {
    if (mode_ == kOlderStore) return tableIndex == kTableOlderBodies ? OlderNoteBodyMap().table : "";
    if (tableIndex == kTableObjects) return NoteObjectMap().table;
    if (tableIndex == kTableNoteData) return NoteDataMap().table;
    return std::string();
}

void CIphoneNoteDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    record.reset();
    if (tableIndex < 0) CDbSqlite::ReadRow(tableIndex, record, query);
}

int CIphoneNoteDB::Open(const char* path, int mode) {
    if (!CDbSqlite::Open(path, mode)) {
        AppendRunLogLine(std::string("notes store skipped, it does not open: ") + path);
        return 0;
    }
    listed_ = 0;
    if (mode == kOlderStore)
        LoadOlderStore();
    else
        LoadNoteStore();
    for (BaseItem* item : list_.Items()) static_cast<Note*>(item)->SetHeading();
    return 1 + listed_;
}

void CIphoneNoteDB::List(std::unique_ptr<DBITEM_Note> note) {
    ++listed_;
    if (note->deleted)
        list_.notes().AddFirst(std::move(note));
    else
        list_.notes().AddLive(std::move(note));
}

void CIphoneNoteDB::LoadOlderStore() {
    // The bodies hold the text; the note rows their titles, dates and flags.
    std::unordered_map<int32_t, std::unique_ptr<Note>> owners;
    ReadLiveRows(*this, OlderNoteMap(), notices_,
                 [&](std::unique_ptr<Note> owner) { owners[owner->RowId] = std::move(owner); });
    ReadLiveRows(*this, OlderNoteBodyMap(), notices_, [&](std::unique_ptr<Note> note) {
        const auto owner = owners.find(note->OwnerId);
        if (owner != owners.end()) {
            const Note& row = *owner->second;
            note->Title = row.Title;
            note->time = row.time;
            note->CreationDate = row.CreationDate;
            note->hasCreation = row.hasCreation;
            note->Identifier = row.Identifier;
            note->deleted = row.MarkedForDeletion == 1;
            TimeFromCreation(*note);
        }
        List(std::move(note));
    });
}

int CIphoneNoteDB::NoteEntity() {
    int entity = -1;
    ForEachRow("SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = ?",
               [&](CppSQLite3Query& query) { entity = query.getIntField(0); }, SqlParams{std::string("ICNote")});
    return entity;
}

bool CIphoneNoteDB::IsNoteRow(const DBITEM_Note& row) const {
    return (noteEntity_ >= 0 && row.Entity == noteEntity_) || row.NoteDataId != 0;
}

void CIphoneNoteDB::LoadNoteStore() {
    NotesByDataId.clear();
    notesByRowId_.clear();
    orphansByOwner_.clear();
    folderTypes_.clear();
    identifiers_.clear();
    attachments_.clear();
    liveDataIds_.clear();
    liveIdentifiers_.clear();
    PendingDeleted.clear();
    noteEntity_ = NoteEntity();
    ReadObjects();
    ReadBodies();
    AttachMedia();
    CarveBodies();
    if (objectsRead_)
        CarveNoteRows();
    else
        AppendRunLogLine("notes: the object table of " + path() +
                         " cannot be read; deleted note rows are not carved from it");
    PlacePendingDeleted();
}

void CIphoneNoteDB::ReadObjects() {
    const TableMap<Note>& map = NoteObjectMap();
    ObjectWidth = static_cast<int>(ReadTableLayout(*this, map.table).size());
    std::vector<std::unique_ptr<Note>> notes;
    objectsRead_ = ReadLiveRows(*this, map, notices_, [&](std::unique_ptr<Note> row) {
        if (!row->Identifier.empty()) identifiers_[row->RowId] = row->Identifier;
        if (row->FolderType >= 0) folderTypes_[row->RowId] = row->FolderType;
        if (row->NoteRef > 0 && row->MediaRef > 0) attachments_.push_back({row->NoteRef, row->MediaRef});
        if (IsNoteRow(*row)) notes.push_back(std::move(row));
    });
    if (!objectsRead_) ObjectWidth = 0;
    // "Recently Deleted" holds notes the user deleted, their mark still 0.
    constexpr int32_t kRecentlyDeletedFolder = 1;
    for (std::unique_ptr<Note>& note : notes) {
        const auto folder = folderTypes_.find(note->Folder);
        note->RecentlyDeleted = folder != folderTypes_.end() && folder->second == kRecentlyDeletedFolder;
        note->deleted = note->MarkedForDeletion == 1 || note->RecentlyDeleted;
        TimeFromCreation(*note);
        if (!note->Identifier.empty()) liveIdentifiers_.insert(note->Identifier);
        notesByRowId_[note->RowId] = note.get();
        if (note->NoteDataId != 0) NotesByDataId[note->NoteDataId] = note.get();
        List(std::move(note));
    }
}

void CIphoneNoteDB::ReadBodies() {
    ReadLiveRows(*this, NoteDataMap(), notices_, [&](std::unique_ptr<Note> data) {
        liveDataIds_.insert(data->NoteDataId);
        Note* note = nullptr;
        if (const auto byData = NotesByDataId.find(data->NoteDataId); byData != NotesByDataId.end())
            note = byData->second;
        else if (const auto byOwner = notesByRowId_.find(data->OwnerId); byOwner != notesByRowId_.end())
            note = byOwner->second;
        if (note) {
            note->Body = std::move(data->Body);
            note->OwnerId = data->OwnerId;
            note->NoteDataId = data->NoteDataId;
            if (!data->CryptoInfo.empty()) note->CryptoInfo = std::move(data->CryptoInfo);
            return;
        }
        // A body whose note row is gone: the note was deleted, unless the
        // object table could not be read at all.
        if (data->Body.empty()) return;
        data->deleted = objectsRead_ ? 1 : 0;
        if (data->OwnerId > 0) orphansByOwner_.emplace(data->OwnerId, data.get());
        List(std::move(data));
    });
}

void CIphoneNoteDB::AttachMedia() {
    if (!mediaFiles_) return;
    for (const auto& [noteRow, mediaRow] : attachments_) {
        const auto note = notesByRowId_.find(noteRow);
        const auto media = identifiers_.find(mediaRow);
        if (note == notesByRowId_.end() || media == identifiers_.end()) continue;
        for (std::string& path : mediaFiles_(media->second)) note->second->AttachmentPaths.push_back(std::move(path));
    }
}

void CIphoneNoteDB::PlacePendingDeleted() {
    KeyIndex<Note, std::wstring> byKey(NoteKey);
    for (BaseItem* item : list_.Items()) byKey.Add(*static_cast<Note*>(item));
    std::vector<std::unique_ptr<Note>> kept;
    for (std::unique_ptr<Note>& note : PendingDeleted) {
        TimeFromCreation(*note);
        kept.push_back(std::move(note));
    }
    list_.notes().PlaceDeleted(kept, [&](const Note& note) {
        if (note.Body.empty() && note.Title.empty()) return false;
        if (byKey.Contains(note)) return false;
        byKey.Add(note);
        ++listed_;
        return true;
    });
    PendingDeleted.clear();
}
