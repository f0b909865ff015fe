// The notes extractor: one object per store file. The older store
// (notes.sqlite, mode 0) keeps plain bodies; the newer one (NoteStore.sqlite,
// mode 1) keeps notes, folders, attachments and media as rows of one object
// table, each note's body as a gzip record in a table of its own. Both fill
// one NoteList. The newer store is also carved: deleted body rows, and
// deleted note rows of the object table.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/db_sqlite.h"
#include "extract/record_set.h"
#include "extract/table_map.h"
#include "extract/system/note_record.h"

class CIphoneNoteDB;

// The notes of both stores, and the extractors that read them.
class NoteList {
public:
    NoteList();
    ~NoteList();

    // Deleted notes first, then the live ones in reading order.
    const ItemList& Items() const { return notes_.Items(); }
    ListedRecords<DBITEM_Note>& notes() { return notes_; }

    std::unique_ptr<CIphoneNoteDB> olderStore;
    std::unique_ptr<CIphoneNoteDB> noteStore;

private:
    ListedRecords<DBITEM_Note> notes_;
};

// The columns each table is read by, live and carved.
const TableMap<DBITEM_Note>& OlderNoteBodyMap();  // ZNOTEBODY
const TableMap<DBITEM_Note>& OlderNoteMap();      // ZNOTE: title, dates, deleted flag
const TableMap<DBITEM_Note>& NoteObjectMap();     // ZICCLOUDSYNCINGOBJECT
const TableMap<DBITEM_Note>& NoteDataMap();       // ZICNOTEDATA

class CIphoneNoteDB : public CDbSqlite {
public:
    enum Mode : int { kOlderStore = 0, kNoteStore = 1 };
    enum TableIndex : int { kTableObjects = 0, kTableNoteData = 1, kTableOlderBodies = 0 };

    // The files of a note attachment, found by the identifier of its media
    // row (attachments lie in a folder named by it).
    using MediaFiles = std::function<std::vector<std::string>(const std::string& mediaIdentifier)>;

    // `list` receives the notes; it must outlive this object.
    explicit CIphoneNoteDB(NoteList& list);
    ~CIphoneNoteDB() override;

    std::string TableName(int tableIndex) override;
    // Tables are read through their maps; no row goes through here.
    void ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) override;
    // Reads the store at `path` as mode says into the list. 0 when the file
    // does not open, else 1 plus the number of notes it listed.
    int Open(const char* path, int mode) override;

    void SetNotices(NoticeSink* notices) { notices_ = notices; }
    void SetMediaFiles(MediaFiles mediaFiles) { mediaFiles_ = std::move(mediaFiles); }

    // Columns of the object table; 0 when it could not be read.
    int objectWidth() const { return ObjectWidth; }
    // Notes this store added to the list.
    int listed() const { return listed_; }

private:
    void LoadOlderStore();
    void LoadNoteStore();
    // Z_ENT of the "ICNote" entity; -1 when the store does not say.
    int NoteEntity();
    void ReadObjects();
    void ReadBodies();
    void AttachMedia();
    void CarveBodies();
    void CarveNoteRows();
    void PlacePendingDeleted();
    bool IsNoteRow(const DBITEM_Note& row) const;
    void List(std::unique_ptr<DBITEM_Note> note);

    NoteList& list_;
    NoticeSink* notices_ = nullptr;
    MediaFiles mediaFiles_;
    int noteEntity_ = -1;
    bool objectsRead_ = false;
    int listed_ = 0;
    int ObjectWidth = 0;

    // Live rows of this store, for the joins and to know stale copies.
    std::unordered_map<int32_t, DBITEM_Note*> NotesByDataId;
    std::unordered_map<int32_t, DBITEM_Note*> notesByRowId_;
    // Bodies listed whose note rows are gone, by the note's Z_PK.
    std::unordered_map<int32_t, DBITEM_Note*> orphansByOwner_;
    std::unordered_map<int32_t, int32_t> folderTypes_;
    std::unordered_map<int32_t, std::string> identifiers_;  // of every object row
    std::vector<std::pair<int32_t, int32_t>> attachments_;  // (note, media) row ids
    std::unordered_set<int32_t> liveDataIds_;
    std::unordered_set<std::string> liveIdentifiers_;
    std::vector<std::unique_ptr<DBITEM_Note>> PendingDeleted;
};
