// Notes of deleted rows: first the body table (a deleted note's text), then
// the object table (its title and dates, and the notes whose body rows are
// gone), both read by column name. Copies of live rows that page splits and
// the write-ahead log leave in free space are not deleted notes.
#include <utility>

#include "extract/system/note_db.h"
#include "platform/text_codec.h"

void CIphoneNoteDB::CarveBodies() {
    const TableMap<DBITEM_Note>& map = NoteDataMap();
    const int rowId = MappedColumn(map, "Z_PK");
    const int owner = MappedColumn(map, "ZNOTE");
    // Runs on several threads at once: it only reads.
    const auto known = [&](const StoredValue* values) {
        if (values[rowId].kind == StoredValue::kInteger && liveDataIds_.count(Integer32(values[rowId]))) return true;
        return values[owner].kind != StoredValue::kNull && notesByRowId_.count(Integer32(values[owner])) > 0;
    };
    ReadCarvedRows(*this, map, notices_, known, [&](std::unique_ptr<DBITEM_Note> note) {
        PendingDeleted.push_back(std::move(note));
    });
}

void CIphoneNoteDB::CarveNoteRows() {
    const TableMap<DBITEM_Note>& map = NoteObjectMap();
    const int rowId = MappedColumn(map, "Z_PK");
    const int entity = MappedColumn(map, "Z_ENT");
    const int noteData = MappedColumn(map, "ZNOTEDATA");
    const int identifier = MappedColumn(map, "ZIDENTIFIER");
    const auto known = [&](const StoredValue* values) {
        // Folders, attachments and the rest share the table.
        const bool note = (noteEntity_ >= 0 && Integer(values[entity]) == noteEntity_) ||
                          values[noteData].kind != StoredValue::kNull;
        if (!note) return true;
        // The identifier is unique: a row bearing a live note's is an older
        // copy of that note.
        const std::string id = Utf8Text(values[identifier]);
        if (!id.empty()) return liveIdentifiers_.count(id) > 0;
        return values[rowId].kind == StoredValue::kInteger && notesByRowId_.count(Integer32(values[rowId])) > 0;
    };
    // A deleted note's carved body, by its note's row.
    // A deleted note's body, carved or left live, by its note's row.
    std::unordered_map<int32_t, DBITEM_Note*> bodiesByOwner = orphansByOwner_;
    for (const std::unique_ptr<DBITEM_Note>& body : PendingDeleted)
        if (body->OwnerId > 0) bodiesByOwner.emplace(body->OwnerId, body.get());
    // Edits leave several copies of a row; the first found stands for the note.
    std::unordered_set<std::string> taken;
    std::vector<std::unique_ptr<DBITEM_Note>> rows;
    ReadCarvedRows(*this, map, notices_, known, [&](std::unique_ptr<DBITEM_Note> row) {
        if (!row->Identifier.empty() && !taken.insert(row->Identifier).second) return;
        row->OwnerId = row->RowId;
        row->Body = platform::WideToUtf8(!row->Snippet.empty() ? row->Snippet : row->Title);
        DBITEM_Note* body = nullptr;
        if (row->RowId > 0) {
            const auto byOwner = bodiesByOwner.find(row->RowId);
            if (byOwner != bodiesByOwner.end()) body = byOwner->second;
        } else if (!row->Title.empty()) {
            // A freed cell loses its row id: a note's title is its text's first line.
            const std::string title = platform::WideToUtf8(row->Title);
            for (const std::unique_ptr<DBITEM_Note>& pending : PendingDeleted)
                if (pending->Title.empty() && pending->Body.compare(0, title.size(), title) == 0) {
                    body = pending.get();
                    break;
                }
        }
        if (body && body->Title.empty()) {
            // The same deleted note: its text from the body row, the rest from here.
            // (A body listed live keeps its place; it is marked deleted already.)
            DBITEM_Note& note = *body;
            note.Title = row->Title;
            note.Snippet = row->Snippet;
            note.time = row->time;
            note.CreationDate = row->CreationDate;
            note.hasCreation = row->hasCreation;
            note.Identifier = row->Identifier;
            note.Locked = row->Locked;
            note.Entity = row->Entity;
            if (note.Body.empty() && !note.Locked) note.Body = row->Body;
            return;
        }
        if (row->Locked) row->Body.clear();  // the snippet of a locked note says nothing
        rows.push_back(std::move(row));
    });
    for (std::unique_ptr<DBITEM_Note>& row : rows) PendingDeleted.push_back(std::move(row));
}
