// The notes extractor over real notes stores of every layout (106, 119, 134
// and 214 columns): live notes, the phone's own deleted states, locked
// notes, notes carved from deleted rows, stale copies of live notes that
// edits leave in free space, attachments found by their media folder, the
// export lines and the rows of the data view.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyse_category.h"
#include "backup_builder.h"
#include "categories/category_registry.h"
#include "extract/system/note_db.h"
#include "note_store_fixture.h"
#include "platform/text_codec.h"
#include "product_language.h"
#include "protobuf_writer.h"
#include "recording_export_writer.h"
#include "scoped_time_zone.h"
#include "temp_folder.h"
#include "view/row_content.h"

namespace {

constexpr const char* kNotesDomain = "AppDomainGroup-group.com.apple.notes";
// 2024-06-01 09:30:00 UTC, seconds since 2001.
constexpr double kJuneFirst = 738927000.25;

const DBITEM_Note& NoteOf(const BaseItem* item) { return dynamic_cast<const DBITEM_Note&>(*item); }

std::string Repeat(std::string_view piece, size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    text.resize(bytes);
    return text;
}

struct NoticeLog : AnalysisEvents {
    void Notice(const AnalysisNotice& notice) override { notices.push_back(notice); }
    std::vector<AnalysisNotice> notices;
};

std::vector<const DBITEM_Note*> Titled(const ItemList& list, const std::wstring& title) {
    std::vector<const DBITEM_Note*> found;
    for (const BaseItem* item : list)
        if (NoteOf(item).Title == title) found.push_back(&NoteOf(item));
    return found;
}

const char* const kLayouts[] = {"NoteStore_ios10_106col.sql", "NoteStore_ios10.3.3_119col.sql",
                                "NoteStore_ios11.2_134col.sql", "NoteStore_current_214col.sql"};

struct StoreNotes {
    FixtureNoteRows live, marked, recentlyDeleted, locked, notARecord, gone, edited;
};

// One store with a note of each kind.
StoreNotes WriteStore(NoteStoreFixture& store) {
    StoreNotes notes;
    const int64_t folder = store.AddFolder("Notes", 0);
    const int64_t trash = store.AddFolder("Recently Deleted", 1);
    store.AddFiller(20);
    FixtureNote note;
    note.title = "Groceries, weekly";
    note.text = "Groceries, weekly\n" + Repeat("milk, eggs, bread; ", 300);
    note.snippet = "milk, eggs, bread";
    note.created = note.modified = kJuneFirst;
    note.folder = folder;
    notes.live = store.AddNote(note);
    store.AddAttachment(notes.live.note, "B0000001-0000-4000-8000-000000000001");

    note = FixtureNote();
    note.title = "Marked";
    note.text = "Marked\nthe phone keeps it marked for deletion";
    note.folder = folder;
    note.markedForDeletion = 1;
    notes.marked = store.AddNote(note);

    note = FixtureNote();
    note.title = "Waiting in the bin";
    note.text = "Waiting in the bin\nstill mark 0";
    note.folder = trash;
    notes.recentlyDeleted = store.AddNote(note);

    note = FixtureNote();
    note.title = "Bank PINs";
    note.rawBody = true;
    note.body = std::vector<uint8_t>(200, 0xA7);  // ciphertext, neither gzip nor a record
    note.locked = 1;
    note.folder = folder;
    notes.locked = store.AddNote(note);

    note = FixtureNote();
    note.title = "Odd body";
    note.rawBody = true;
    const std::string plain = "plain bytes, not a note record";
    note.body.assign(plain.begin(), plain.end());
    note.folder = folder;
    notes.notARecord = store.AddNote(note);

    store.AddFiller(10);
    note = FixtureNote();
    note.title = "Deleted for good";
    note.text = "Deleted for good\nthe text carved back from its body row";
    note.snippet = "the text carved back";
    note.modified = kJuneFirst + 86400;
    note.version = 300;  // a counter past one byte
    note.folder = folder;
    notes.gone = store.AddNote(note);

    note = FixtureNote();
    note.title = "Draft";
    note.text = "Draft\nfirst words";
    note.folder = folder;
    notes.edited = store.AddNote(note);
    store.AddFiller(20);
    // The edit first: the rows it writes must not take the deleted note's room.
    store.EditNote(notes.edited, "Draft, finished", "Draft, finished\n" + Repeat("the final text, much longer. ", 40));
    store.AddFiller(20);
    store.DeleteNote(notes.gone);
    return notes;
}

TEST(NoteDB, EveryKindOfNoteInEveryLayout) {
    TempFolder folder;
    for (const char* layout : kLayouts) {
        SCOPED_TRACE(layout);
        const std::string path = folder.Sub(std::string(layout) + ".sqlite");
        bool folders = false;
        {
            NoteStoreFixture store(path, layout);
            folders = store.Has("ZFOLDER");
            WriteStore(store);
        }
        NoteList list;
        CIphoneNoteDB notes(list);
        ASSERT_GT(notes.Open(path.c_str(), CIphoneNoteDB::kNoteStore), 1);
        notes.Close();

        const ItemList& items = list.Items();
        // Each note once: the carver meets every live row, and the edit left
        // the note's older row and body in free space.
        for (const wchar_t* title : {L"Groceries, weekly", L"Marked", L"Waiting in the bin", L"Bank PINs", L"Odd body",
                                     L"Deleted for good", L"Draft, finished"})
            ASSERT_EQ(Titled(items, title).size(), 1u) << platform::WideToUtf8(title);
        EXPECT_TRUE(Titled(items, L"Draft").empty());
        for (const BaseItem* item : items) EXPECT_EQ(NoteOf(item).Body.find("first words"), std::string::npos);

        const DBITEM_Note& live = *Titled(items, L"Groceries, weekly").front();
        EXPECT_EQ(live.deleted, 0);
        EXPECT_EQ(live.Body, "Groceries, weekly\n" + Repeat("milk, eggs, bread; ", 300));  // no stray byte, no snippet
        EXPECT_EQ(live.CreationDate, static_cast<int64_t>(kJuneFirst));
        EXPECT_EQ(live.time, kJuneFirst + 978307200);
        EXPECT_EQ(live.Heading, L"Groceries, weekly");

        EXPECT_EQ(Titled(items, L"Marked").front()->deleted, 1);
        const DBITEM_Note& bin = *Titled(items, L"Waiting in the bin").front();
        EXPECT_EQ(bin.deleted, folders ? 1 : 0);
        EXPECT_EQ(bin.RecentlyDeleted, folders ? 1 : 0);

        const DBITEM_Note& locked = *Titled(items, L"Bank PINs").front();
        EXPECT_EQ(locked.Locked, 1);
        EXPECT_EQ(locked.deleted, 0);
        EXPECT_TRUE(locked.Body.empty());
        EXPECT_EQ(locked.CryptoInfo, "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a");  // the body's initialisation vector

        const DBITEM_Note& odd = *Titled(items, L"Odd body").front();
        EXPECT_EQ(odd.deleted, 0);
        EXPECT_TRUE(odd.Body.empty());

        const DBITEM_Note& gone = *Titled(items, L"Deleted for good").front();
        EXPECT_EQ(gone.deleted, 1);
        EXPECT_EQ(gone.Body, "Deleted for good\nthe text carved back from its body row");
        EXPECT_EQ(gone.time, kJuneFirst + 86400 + 978307200);
        EXPECT_EQ(gone.Version, 300);
        EXPECT_GT(gone.carvedPage, 0u);

        // Deleted notes stand first.
        size_t firstLive = 0;
        while (firstLive < items.size() && items[firstLive]->deleted) ++firstLive;
        for (size_t i = firstLive; i < items.size(); ++i) EXPECT_EQ(items[i]->deleted, 0) << i;
    }
}

TEST(NoteDB, TablesAreReadByNameWhateverTheirColumns) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string schema;
        bool objectsRead;
    };
    // A body table with columns of a later release; an object table that
    // lacks a column its pass cannot do without.
    const std::string extraColumns =
        "CREATE TABLE ZICCLOUDSYNCINGOBJECT (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZNEWFLAG INTEGER,"
        " ZMARKEDFORDELETION INTEGER, ZISPASSWORDPROTECTED INTEGER, ZNOTEDATA INTEGER, ZFOLDER INTEGER, "
        "ZFOLDERTYPE INTEGER, ZCREATIONDATE3 TIMESTAMP, ZMODIFICATIONDATE1 TIMESTAMP, ZIDENTIFIER VARCHAR, "
        "ZTITLE1 VARCHAR, ZSNIPPET VARCHAR, ZNEWTEXT VARCHAR, ZNEWBLOB BLOB);"
        "CREATE TABLE ZICNOTEDATA (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZNOTE INTEGER, "
        "ZCRYPTOINITIALIZATIONVECTOR BLOB, ZCRYPTOTAG BLOB, ZDATA BLOB, ZNEWDATA BLOB);"
        "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);";
    std::string missingEntity = extraColumns;
    missingEntity.replace(missingEntity.find(" Z_ENT INTEGER,"), 15, "");
    const Case cases[] = {
        {"extra columns", extraColumns, true},
        {"object table without Z_ENT", missingEntity, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Sub(std::string(c.name) + ".sqlite");
        {
            NoteStoreFixture store(path, "", c.schema);
            FixtureNote note;
            note.title = "Read by name";
            note.text = "Read by name\nwhatever the width";
            note.created = note.modified = kJuneFirst;
            store.AddNote(note);
        }
        NoticeLog log;
        NoteList list;
        CIphoneNoteDB notes(list);
        notes.SetNotices(&log);
        notes.Open(path.c_str(), CIphoneNoteDB::kNoteStore);
        notes.Close();
        ASSERT_EQ(list.Items().size(), 1u);
        const DBITEM_Note& note = NoteOf(list.Items().front());
        EXPECT_EQ(note.Body, "Read by name\nwhatever the width");
        // Without its object row the note keeps its text and is not taken for deleted.
        EXPECT_EQ(note.deleted, 0);
        EXPECT_EQ(note.Title, c.objectsRead ? L"Read by name" : L"");
        EXPECT_EQ(notes.objectWidth(), c.objectsRead ? 16 : 0);
        const bool skipped = std::any_of(log.notices.begin(), log.notices.end(), [](const AnalysisNotice& n) {
            return n.code == "layout_not_recognised" && n.table == "ZICCLOUDSYNCINGOBJECT" &&
                   n.missing == std::vector<std::string>{"Z_ENT"};
        });
        EXPECT_EQ(skipped, !c.objectsRead);
    }
}

// A backup holding the older store and the newer one, either of them broken.
class NoteBackup : public ::testing::Test {
protected:
    void SetUp() override { UseProductLanguage("EN"); }

    std::string Write(const std::string& name, bool olderBroken, bool newerWithoutBodies) {
        const std::string path = root.Sub(name);
        BackupBuilder backup(path, ManifestKind::Sqlite);
        backup.WriteInfoPlist(DeviceFacts{});
        if (olderBroken) {
            backup.AddFile("HomeDomain", "Library/Notes/notes.sqlite", std::string(4096, 'x'));
        } else {
            const StoredFileInfo older = backup.Plan("HomeDomain", "Library/Notes/notes.sqlite");
            std::filesystem::create_directories(std::filesystem::path(older.storedPath).parent_path());
            {
                AppDatabase db(older.storedPath, "notes.sql");
                db.Insert("ZNOTE", {"Z_PK", "ZTITLE", "ZMODIFICATIONDATE", "ZDELETEDFLAG"},
                          {int64_t{1}, std::string("Old phone note"), kJuneFirst, int64_t{0}});
                db.Insert("ZNOTEBODY", {"Z_PK", "ZOWNER", "ZCONTENT"},
                          {int64_t{1}, int64_t{1}, std::string("Old phone note\nfrom notes.sqlite")});
            }
            backup.Register("HomeDomain", "Library/Notes/notes.sqlite");
        }
        const StoredFileInfo newer = backup.Plan(kNotesDomain, "NoteStore.sqlite");
        std::filesystem::create_directories(std::filesystem::path(newer.storedPath).parent_path());
        {
            NoteStoreFixture store(newer.storedPath, "NoteStore_current_214col.sql");
            FixtureNote note;
            note.title = "With a photo";
            note.text = "With a photo\nsee the picture";
            note.created = note.modified = kJuneFirst;
            const FixtureNoteRows rows = store.AddNote(note);
            attachmentOwnId = store.AddAttachment(rows.note, kMedia);
            if (newerWithoutBodies) store.Exec("DROP TABLE ZICNOTEDATA");
        }
        backup.Register(kNotesDomain, "NoteStore.sqlite");
        photo = backup.AddFile(kNotesDomain, "Accounts/LocalAccount/Media/" + std::string(kMedia) + "/1_A1B2/IMG_0001.jpeg",
                               "jpeg bytes").storedPath;
        // A folder named by the attachment row's own identifier is not its media.
        backup.AddFile(kNotesDomain, "Accounts/LocalAccount/Media/" + attachmentOwnId + "/other.jpeg", "other");
        backup.Finish();
        return path;
    }

    static constexpr const char* kMedia = "C0000001-0000-4000-8000-00000000000C";
    TempFolder root;
    std::string attachmentOwnId;
    std::string photo;
};

TEST_F(NoteBackup, BothStoresAreReadAndABrokenOneIsSkipped) {
    struct Case {
        const char* name;
        bool olderBroken;
        bool newerWithoutBodies;
        std::vector<std::wstring> titles;
    };
    const Case cases[] = {
        {"both", false, false, {L"Old phone note", L"With a photo"}},
        {"older store not a database", true, false, {L"With a photo"}},
        {"newer store without its body table", false, true, {L"Old phone note", L"With a photo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeLog log;
        const AnalysisOutcome outcome =
            AnalyseCategory(Write(c.name, c.olderBroken, c.newerWithoutBodies), kCategoryNotes, AnalysisOptions{}, log);
        std::vector<std::wstring> titles;
        for (const BaseItem* item : outcome.Records()) titles.push_back(NoteOf(item).Title);
        EXPECT_EQ(titles, c.titles);
        for (const BaseItem* item : outcome.Records()) {
            const DBITEM_Note& note = NoteOf(item);
            if (note.Title != L"With a photo") {
                EXPECT_EQ(note.Body, "Old phone note\nfrom notes.sqlite");
                EXPECT_EQ(note.time, kJuneFirst + 978307200);
                continue;
            }
            EXPECT_EQ(note.AttachmentPaths, std::vector<std::string>{photo});
            EXPECT_EQ(note.Body, c.newerWithoutBodies ? "" : "With a photo\nsee the picture");
        }
        const bool bodiesSkipped = std::any_of(log.notices.begin(), log.notices.end(), [](const AnalysisNotice& n) {
            return n.code == "layout_not_recognised" && n.table == "ZICNOTEDATA";
        });
        EXPECT_EQ(bodiesSkipped, c.newerWithoutBodies);
    }
}

TEST(NoteRows, ExportLinesAndDataViewRows) {
    UseProductLanguage("EN");
    ScopedTimeZone utc("UTC");
    auto make = [](const std::wstring& title, const std::string& body, int deleted, int locked) {
        auto note = std::make_unique<DBITEM_Note>();
        note->Title = title;
        note->Body = body;
        note->deleted = deleted;
        note->Locked = locked;
        note->time = kJuneFirst + 978307200;
        note->SetHeading();
        return note;
    };
    std::vector<std::unique_ptr<DBITEM_Note>> notes;
    notes.push_back(make(L"Groceries, weekly", "milk\neggs, \"fresh\"", 0, 0));
    notes.push_back(make(L"", "A note without any title at all", 1, 0));
    notes.push_back(make(L"Bank PINs", "", 0, 1));
    std::vector<BaseItem*> selected;
    for (auto& note : notes) selected.push_back(note.get());

    RecordingExportWriter writer;
    Category(kCategoryNotes).extraction->exportRows(writer, selected);
    EXPECT_EQ(writer.header, L"Title,Time,Content\r\n");
    const std::vector<std::wstring> expected = {
        L"\"Groceries\uFF0C weekly\",2024-06-01 09:30:00 ,\"milk\neggs\uFF0C \"\"fresh\"\"\"\r\n",
        L"A note without a,2024-06-01 09:30:00 ,\"A note without any title at all\"\r\n",
        L"Bank PINs,2024-06-01 09:30:00 ,\"Locked\"\r\n",
    };
    EXPECT_EQ(writer.Texts(), expected);
    EXPECT_EQ(writer.rows[1].deleted, true);

    struct RowCase {
        size_t note;
        bool deleted;
        bool locked;
    } const rows[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const RowCase& c : rows) {
        const DBITEM_Note& note = *notes[c.note];
        for (const RowContent& row : {PartnerRowContent(kCategoryNotes, note), ItemRowContent(kCategoryNotes, note)}) {
            SCOPED_TRACE(row.layout);
            EXPECT_EQ(row.deleted, c.deleted);
            const auto shown = std::find(row.shown.begin(), row.shown.end(), std::make_pair(std::string("lockedTag"), true));
            EXPECT_EQ(shown != row.shown.end(), c.locked);
            const std::wstring* time = row.Text(row.layout == "Item_Memo_L.xml" ? "IText_time_l_memo" : "IText_time_r_memo");
            ASSERT_NE(time, nullptr);
            EXPECT_EQ(time->substr(0, 10), L"2024-06-01");
        }
        EXPECT_EQ(*PartnerRowContent(kCategoryNotes, note).Text("IText_id"), note.Heading);
    }
}

}  // namespace
