// Notes stores (NoteStore.sqlite) built from the schema texts of every
// layout: an account, folders, notes with gzip bodies (or whatever blob a
// test gives), attachments with their media rows, and notes deleted with
// their bytes left in the file. Only the columns the layout has are written.
//
// Placed: the entity numbers below (public write-ups show numbers of this
// order for recent stores; each store's Z_PRIMARYKEY says its own).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app_database.h"

struct FixtureNote {
    std::string title;
    std::string snippet;
    std::string text;          // the body's text, written as a gzip note record
    bool rawBody = false;      // `body` below is written as it is instead
    std::vector<uint8_t> body;
    double created = 739000000.5;  // seconds since 2001
    double modified = 739000100.5;
    int64_t folder = 0;        // 0: none
    int64_t markedForDeletion = 0;
    int64_t locked = 0;        // ZISPASSWORDPROTECTED
    int64_t version = 1;       // Z_OPT
};

struct FixtureNoteRows {
    int64_t note = 0;  // the object row
    int64_t data = 0;  // the body row
    std::string identifier;
};

class NoteStoreFixture {
public:
    static constexpr int kNoteEntity = 12;
    static constexpr int kAccountEntity = 14;
    static constexpr int kFolderEntity = 15;
    static constexpr int kAttachmentEntity = 5;
    static constexpr int kMediaEntity = 11;
    static constexpr int kNoteDataEntity = 19;

    // `schemaFile`: one of the NoteStore_*.sql texts; "" leaves the tables
    // to `schemaText`.
    NoteStoreFixture(const std::string& path, const std::string& schemaFile, const std::string& schemaText = "");

    int64_t AddFolder(const std::string& title, int64_t folderType);
    FixtureNoteRows AddNote(const FixtureNote& note);
    // An attachment of `note` whose media row has `mediaIdentifier`; returns
    // the attachment row's own identifier.
    std::string AddAttachment(int64_t note, const std::string& mediaIdentifier);
    // Rows of no note (attachments without a note), so that deleted rows
    // lie inside the table's pages rather than on its last one.
    void AddFiller(int count);
    void DeleteNote(const FixtureNoteRows& rows);
    // Gives a live note a new text, title and snippet: the old cells stay in
    // the file's free space, as edits leave them on a phone.
    void EditNote(const FixtureNoteRows& rows, const std::string& title, const std::string& text);
    void Exec(const std::string& sql) { db_.Exec(sql); }
    void Close() { db_.Close(); }

    bool Has(const std::string& column) const { return columns_.count(column) > 0; }

private:
    int64_t PutObject(int entity, std::vector<std::string> columns, std::vector<FixtureValue> values);

    AppDatabase db_;
    std::set<std::string> columns_;
    int64_t account_ = 0;
    int objects_ = 0;
};
