#include "note_store_fixture.h"

#include <sqlite3.h>

#include "fixture_guid.h"
#include "protobuf_writer.h"

namespace {

std::vector<uint8_t> BytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

NoteStoreFixture::NoteStoreFixture(const std::string& path, const std::string& schemaFile,
                                   const std::string& schemaText)
    : db_(path, schemaFile) {
    if (!schemaText.empty()) db_.Exec(schemaText);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_.handle(), "SELECT name FROM pragma_table_info('ZICCLOUDSYNCINGOBJECT')", -1, &statement,
                       nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        columns_.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    const struct {
        int entity;
        const char* name;
    } entities[] = {{kAttachmentEntity, "ICAttachment"}, {kMediaEntity, "ICMedia"},   {kNoteEntity, "ICNote"},
                    {kAccountEntity, "ICAccount"},       {kFolderEntity, "ICFolder"}, {kNoteDataEntity, "ICNoteData"}};
    for (const auto& e : entities)
        db_.Insert("Z_PRIMARYKEY", {"Z_ENT", "Z_NAME", "Z_SUPER", "Z_MAX"},
                   {int64_t{e.entity}, std::string(e.name), int64_t{0}, int64_t{0}});
    account_ = PutObject(kAccountEntity, {"ZNAME"}, {std::string("iCloud")});
}

int64_t NoteStoreFixture::PutObject(int entity, std::vector<std::string> columns, std::vector<FixtureValue> values) {
    ++objects_;
    const std::vector<std::pair<const char*, FixtureValue>> common = {
        {"Z_ENT", int64_t{entity}},
        {"Z_OPT", int64_t{1}},
        {"ZMARKEDFORDELETION", int64_t{0}},
        {"ZISPASSWORDPROTECTED", int64_t{0}},
        {"ZIDENTIFIER", FixtureGuid('O', objects_)},
    };
    for (const auto& [column, value] : common) {
        bool given = false;
        for (const std::string& c : columns) given = given || c == column;
        if (!given) {
            columns.push_back(column);
            values.push_back(value);
        }
    }
    std::vector<std::string> kept;
    std::vector<FixtureValue> keptValues;
    for (size_t i = 0; i < columns.size(); ++i)
        if (Has(columns[i])) {
            kept.push_back(columns[i]);
            keptValues.push_back(values[i]);
        }
    return db_.Insert("ZICCLOUDSYNCINGOBJECT", kept, keptValues);
}

int64_t NoteStoreFixture::AddFolder(const std::string& title, int64_t folderType) {
    return PutObject(kFolderEntity, {"ZTITLE2", "ZFOLDERTYPE", "ZOWNER"}, {title, folderType, account_});
}

FixtureNoteRows NoteStoreFixture::AddNote(const FixtureNote& note) {
    FixtureNoteRows rows;
    rows.identifier = FixtureGuid('N', objects_ + 1);
    // The newest layouts keep the creation date in a column of their own,
    // the older one left NULL.
    const char* creation = Has("ZCREATIONDATE3") ? "ZCREATIONDATE3" : "ZCREATIONDATE1";
    rows.note = PutObject(kNoteEntity,
                          {"Z_OPT", "ZIDENTIFIER", "ZTITLE1", "ZSNIPPET", creation, "ZMODIFICATIONDATE1", "ZFOLDER",
                           "ZMARKEDFORDELETION", "ZISPASSWORDPROTECTED", "ZACCOUNT4", "ZACCOUNT2"},
                          {note.version, rows.identifier, note.title, note.snippet, note.created, note.modified,
                           note.folder ? FixtureValue(note.folder) : FixtureValue(nullptr), note.markedForDeletion,
                           note.locked, account_, account_});
    const std::vector<uint8_t> body = note.rawBody ? note.body : BytesOf(GzipBytes(NoteRecord(note.text)));
    const FixtureValue vector = note.locked ? FixtureValue(BytesOf(std::string(16, '\x5a'))) : FixtureValue(nullptr);
    rows.data = db_.Insert("ZICNOTEDATA", {"Z_ENT", "Z_OPT", "ZNOTE", "ZCRYPTOINITIALIZATIONVECTOR", "ZDATA"},
                           {int64_t{kNoteDataEntity}, note.version, rows.note, vector, body});
    db_.Exec("UPDATE ZICCLOUDSYNCINGOBJECT SET ZNOTEDATA = " + std::to_string(rows.data) +
             " WHERE Z_PK = " + std::to_string(rows.note));
    return rows;
}

std::string NoteStoreFixture::AddAttachment(int64_t note, const std::string& mediaIdentifier) {
    const int64_t media = PutObject(kMediaEntity, {"ZIDENTIFIER", "ZFILENAME"}, {mediaIdentifier, std::string("IMG_0001.jpeg")});
    const std::string own = FixtureGuid('A', objects_ + 1);
    PutObject(kAttachmentEntity, {"ZIDENTIFIER", "ZNOTE", "ZMEDIA", "ZTYPEUTI"},
              {own, note, media, std::string("public.jpeg")});
    return own;
}

void NoteStoreFixture::AddFiller(int count) {
    for (int i = 0; i < count; ++i)
        PutObject(kAttachmentEntity, {"ZTYPEUTI", "ZFILENAME"},
                  {std::string("public.url"), std::string("link-") + std::to_string(i) + ".webloc"});
}

void NoteStoreFixture::DeleteNote(const FixtureNoteRows& rows) {
    db_.Delete("ZICNOTEDATA", "Z_PK = " + std::to_string(rows.data));
    db_.Delete("ZICCLOUDSYNCINGOBJECT", "Z_PK = " + std::to_string(rows.note));
}

void NoteStoreFixture::EditNote(const FixtureNoteRows& rows, const std::string& title, const std::string& text) {
    const std::string body = GzipBytes(NoteRecord(text));
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_.handle(), "UPDATE ZICNOTEDATA SET ZDATA = ?, Z_OPT = Z_OPT + 1 WHERE Z_PK = ?", -1,
                       &statement, nullptr);
    sqlite3_bind_blob(statement, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, rows.data);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db_.handle(), "UPDATE ZICCLOUDSYNCINGOBJECT SET ZTITLE1 = ?, ZSNIPPET = ?, Z_OPT = Z_OPT + 1 "
                       "WHERE Z_PK = ?", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 3, rows.note);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}
