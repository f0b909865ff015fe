// The voice memo category over real backups: CloudRecordings.db in the media
// domain and in the app's group, the older Recordings.db, the recordings
// folder alone, recordings waiting in "Recently Deleted" and deleted rows
// carved from the store, stores that cannot be read, and the export of the
// audio under the recordings' titles, plain and from an encrypted backup.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../export/export_fixture.h"
#include "analysis/analyse_category.h"
#include "backup/backup_keys.h"
#include "backup/decrypted_files.h"
#include "backup_builder.h"
#include "export/export_run.h"
#include "extract/system/voice_memo_record.h"
#include "model/category_id.h"
#include "plist_writer.h"
#include "voice_memo_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGroup = "AppDomainGroup-group.com.apple.VoiceMemos.shared";
constexpr double kUnix2001 = 978307200;

const DBITEM_NoteVoice& Recording(const BaseItem* item) { return dynamic_cast<const DBITEM_NoteVoice&>(*item); }

// An audio file's bytes: an MPEG-4 header, then the recording's own mark.
std::string Audio(const std::string& mark) {
    return std::string("\x00\x00\x00\x1c" "ftypM4A \x00\x00\x00\x00" "M4A mp42isom", 28) + mark;
}

// Builds the store at `relativePath` of `domain` in place and lists it.
void AddStore(BackupBuilder& builder, const std::string& domain, const std::string& relativePath,
              VoiceMemoStoreFixture::Kind kind, const std::function<void(VoiceMemoStoreFixture&)>& fill) {
    const StoredFileInfo where = builder.Plan(domain, relativePath);
    fs::create_directories(fs::path(where.storedPath).parent_path());
    {
        VoiceMemoStoreFixture store(where.storedPath, kind);
        fill(store);
        store.Close();
    }
    builder.Register(domain, relativePath);
}

FixtureRecording Memo(const std::string& title, const std::string& label, const std::string& path,
                      double date = 700000000.25, double duration = 12.5) {
    FixtureRecording memo;
    memo.title = title;
    memo.label = label;
    memo.path = path;
    memo.date = date;
    memo.duration = duration;
    return memo;
}

AnalysisOutcome Analyse(const std::string& backup) {
    AnalysisEvents events;
    return AnalyseCategory(backup, kCategoryVoiceMemos, AnalysisOptions{}, events);
}

// The listed recordings by title; a title listed twice fails the test.
std::map<std::wstring, const DBITEM_NoteVoice*> ByTitle(const AnalysisOutcome& outcome) {
    std::map<std::wstring, const DBITEM_NoteVoice*> byTitle;
    for (const BaseItem* item : outcome.Records()) {
        const DBITEM_NoteVoice& recording = Recording(item);
        EXPECT_TRUE(byTitle.emplace(recording.Title, &recording).second)
            << "listed twice: " << platform::WideToUtf8(recording.Title);
    }
    return byTitle;
}

class VoiceMemos : public ExportTest {
protected:
    TempFolder work;

    std::vector<std::string> LogLines() const {
        std::string text;
        platform::ReadWholeFile(home.Sub("data/tarvenix/log.txt"), text);
        return Lines(text);
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : LogLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(VoiceMemos, EveryStoreOfTheAppListsItsRecordingsWithTheirAudio) {
    struct Place {
        const char* name;
        const char* domain;
        const char* store;
        const char* folder;  // where the audio lies beside the store
        VoiceMemoStoreFixture::Kind kind;
        const char* pathPrefix;  // what the store writes before the file name
        ManifestKind manifest = ManifestKind::Sqlite;
    };
    const Place places[] = {
        {"current store, media domain", "MediaDomain", "Media/Recordings/CloudRecordings.db", "Media/Recordings",
         VoiceMemoStoreFixture::Kind::kCloud, ""},
        {"current store, app group", kGroup, "Recordings/CloudRecordings.db", "Recordings",
         VoiceMemoStoreFixture::Kind::kCloud, ""},
        {"older store", "MediaDomain", "Media/Recordings/Recordings.db", "Media/Recordings",
         VoiceMemoStoreFixture::Kind::kLegacy, "/var/mobile/Media/Recordings/"},
        {"older manifest", kGroup, "Recordings/CloudRecordings.db", "Recordings",
         VoiceMemoStoreFixture::Kind::kCloud, "", ManifestKind::Mbdb},
        {"plain folder of app data", kGroup, "Recordings/CloudRecordings.db", "Recordings",
         VoiceMemoStoreFixture::Kind::kCloud, "", ManifestKind::PlainFolder},
    };
    for (const Place& where : places) {
        SCOPED_TRACE(where.name);
        const bool legacy = where.kind == VoiceMemoStoreFixture::Kind::kLegacy;
        BackupBuilder builder(work.Sub(where.name), where.manifest);
        AddStore(builder, where.domain, where.store, where.kind, [&](VoiceMemoStoreFixture& store) {
            store.Add(Memo(legacy ? "" : "Interview", legacy ? "Interview" : "2024-03-01 10:00", 
                           std::string(where.pathPrefix) + "20240301 100000-0A1B2C3D.m4a", 730980000.5, 95.75));
            store.Add(Memo("", "Street 12", std::string(where.pathPrefix) + "20240302 110000-1B2C3D4E.m4a"));
        });
        builder.AddFile(where.domain, std::string(where.folder) + "/20240301 100000-0A1B2C3D.m4a", Audio("first"));
        builder.AddFile(where.domain, std::string(where.folder) + "/20240302 110000-1B2C3D4E.m4a", Audio("second!"));
        builder.Finish();

        const AnalysisOutcome outcome = Analyse(builder.folder());
        ASSERT_EQ(outcome.Records().size(), 2u);
        const auto byTitle = ByTitle(outcome);
        ASSERT_EQ(byTitle.count(L"Interview"), 1u);
        ASSERT_EQ(byTitle.count(L"Street 12"), 1u);  // no title: the label
        const DBITEM_NoteVoice& interview = *byTitle.at(L"Interview");
        EXPECT_EQ(interview.deleted, 0);
        EXPECT_DOUBLE_EQ(interview.time, 730980000.5 + kUnix2001);
        EXPECT_EQ(interview.RecordDate, 730980000);
        EXPECT_FLOAT_EQ(interview.Duration, 95.75f);
        EXPECT_EQ(interview.FileName, "20240301 100000-0A1B2C3D.m4a");
        EXPECT_EQ(interview.AudioSize, static_cast<int64_t>(Audio("first").size()));
        EXPECT_EQ(ReadFile(interview.AudioPath), Audio("first"));
        EXPECT_EQ(byTitle.at(L"Street 12")->AudioSize, static_cast<int64_t>(Audio("second!").size()));
        EXPECT_EQ(interview.Source, legacy ? "Recordings.db" : "CloudRecordings.db");
    }
}

TEST_F(VoiceMemos, RecentlyDeletedAndCarvedRecordingsAreDeletedAndNoLiveOneIsDoubled) {
    BackupBuilder builder(work.Sub("b"), ManifestKind::Sqlite);
    AddStore(builder, kGroup, "Recordings/CloudRecordings.db", VoiceMemoStoreFixture::Kind::kCloud,
             [](VoiceMemoStoreFixture& store) {
                 store.AddFiller(12);
                 store.Add(Memo("Kept", "2024-05-01", "20240501 080000-AAAA0001.m4a", 736243200.5));
                 FixtureRecording waiting = Memo("Waiting", "2024-05-02", "20240502 080000-AAAA0002.m4a", 736329600.5);
                 waiting.evictionDate = 736416000.5;
                 store.Add(waiting);
                 const int64_t gone = store.Add(Memo("Gone for good", "2024-05-03", "20240503 080000-AAAA0003.m4a",
                                                     736416000.5, 61.25));
                 store.AddFiller(12);
                 store.Delete(gone);
             });
    builder.AddFile(kGroup, "Recordings/20240501 080000-AAAA0001.m4a", Audio("kept"));
    builder.AddFile(kGroup, "Recordings/20240502 080000-AAAA0002.m4a", Audio("waiting"));
    builder.Finish();

    const AnalysisOutcome outcome = Analyse(builder.folder());
    const auto byTitle = ByTitle(outcome);
    EXPECT_EQ(outcome.Records().size(), 24u + 3u);
    ASSERT_EQ(byTitle.count(L"Kept"), 1u);
    EXPECT_EQ(byTitle.at(L"Kept")->deleted, 0);

    ASSERT_EQ(byTitle.count(L"Waiting"), 1u);
    const DBITEM_NoteVoice& waiting = *byTitle.at(L"Waiting");
    EXPECT_EQ(waiting.deleted, 1);
    EXPECT_TRUE(waiting.RecentlyDeleted());
    EXPECT_EQ(waiting.carvedPage, 0u);  // a live row of the store
    EXPECT_EQ(ReadFile(waiting.AudioPath), Audio("waiting"));

    ASSERT_EQ(byTitle.count(L"Gone for good"), 1u);
    const DBITEM_NoteVoice& gone = *byTitle.at(L"Gone for good");
    EXPECT_EQ(gone.deleted, 1);
    EXPECT_FALSE(gone.RecentlyDeleted());
    EXPECT_GT(gone.carvedPage, 0u);
    EXPECT_FLOAT_EQ(gone.Duration, 61.25f);
    EXPECT_EQ(gone.FileName, "20240503 080000-AAAA0003.m4a");
    EXPECT_FALSE(gone.Audio.known());  // the app removed the audio with the row
    // Deleted recordings stand first.
    EXPECT_NE(outcome.Records().front()->deleted, 0);
}

TEST_F(VoiceMemos, WithoutAStoreTheFolderListsItsAudioWithTheCompositionsTitles) {
    BackupBuilder builder(work.Sub("b"), ManifestKind::Sqlite);
    PlistValue::Dictionary composition;
    composition["RCSavedRecordingTitle"] = PlistValue("Birthday song");
    composition["RCSavedRecordingCreationTime"] = PlistValue(725803200.0);  // 2024-01-01 12:00 UTC
    builder.AddFile("MediaDomain", "Media/Recordings/20240101 120000-AAAA.m4a", Audio("song"));
    builder.AddFile("MediaDomain", "Media/Recordings/20240101 120000-AAAA.composition/manifest.plist",
                    WriteBinaryPlist(PlistValue(composition)));
    builder.AddFile(kGroup, "Recordings/20240102 090000-BBBB.m4a", Audio("plain"));
    // Neither a recording of the folder nor audio.
    builder.AddFile("MediaDomain", "Media/Recordings/Old/20230101 000000.m4a", Audio("elsewhere"));
    builder.AddFile(kGroup, "Recordings/notes.txt", "not audio");
    builder.AddFile("HomeDomain", "Library/Other/20240103.m4a", Audio("another app"));
    builder.Finish();

    const AnalysisOutcome outcome = Analyse(builder.folder());
    const auto byTitle = ByTitle(outcome);
    ASSERT_EQ(outcome.Records().size(), 2u);
    ASSERT_EQ(byTitle.count(L"Birthday song"), 1u);
    EXPECT_DOUBLE_EQ(byTitle.at(L"Birthday song")->time, 725803200.0 + kUnix2001);
    EXPECT_EQ(ReadFile(byTitle.at(L"Birthday song")->AudioPath), Audio("song"));
    ASSERT_EQ(byTitle.count(L"20240102 090000-BBBB"), 1u);  // no composition: the file's name
    EXPECT_EQ(ReadFile(byTitle.at(L"20240102 090000-BBBB")->AudioPath), Audio("plain"));
}

TEST_F(VoiceMemos, AStoreThatCannotBeReadIsSkippedWithALogLineAndTheOthersAreRead) {
    struct Case {
        const char* name;
        std::function<void(BackupBuilder&)> addBadStore;
    };
    const Case cases[] = {
        {"not a database",
         [](BackupBuilder& builder) {
             builder.AddFile(kGroup, "Recordings/CloudRecordings.db", std::string(8192, '\x5a'));
         }},
        {"no recordings table",
         [](BackupBuilder& builder) {
             const StoredFileInfo where = builder.Plan(kGroup, "Recordings/CloudRecordings.db");
             fs::create_directories(fs::path(where.storedPath).parent_path());
             AppDatabase other(where.storedPath, "");
             other.Exec("CREATE TABLE ZFOLDER (Z_PK INTEGER PRIMARY KEY, ZENCRYPTEDNAME VARCHAR);");
             other.Close();
             builder.Register(kGroup, "Recordings/CloudRecordings.db");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackupBuilder builder(work.Sub(c.name), ManifestKind::Sqlite);
        c.addBadStore(builder);
        AddStore(builder, "MediaDomain", "Media/Recordings/CloudRecordings.db", VoiceMemoStoreFixture::Kind::kCloud,
                 [](VoiceMemoStoreFixture& store) { store.Add(Memo("Still read", "", "x.m4a")); });
        builder.Finish();

        const AnalysisOutcome outcome = Analyse(builder.folder());
        ASSERT_EQ(outcome.Records().size(), 1u);
        EXPECT_EQ(Recording(outcome.Records().front()).Title, L"Still read");
        EXPECT_TRUE(Logged("voice memo store skipped: " + std::string(kGroup) + "/Recordings/CloudRecordings.db"));
    }
}

// Titles a phone may hold, each exported as one file inside the export's
// folder for recordings, none lost or overwritten.
TEST_F(VoiceMemos, ExportCopiesEachAudioUnderASafeTitleAndListsTheRecordings) {
    struct Titled {
        const char* title;
        const char* label;
        const char* expectedName;  // null: only checked to be inside the folder
    };
    const std::string longTitle(400, 'a');
    const Titled titles[] = {
        {"Same", "", "Same.m4a"},
        {"Same", "", "Same (2).m4a"},
        {"Guitar idea, take 2", "", "Guitar idea\xef\xbc\x8c take 2.m4a"},
        {"../../escape", "", nullptr},
        {"/etc/passwd", "", nullptr},
        {"a\\b:c*?\"<>|", "", nullptr},
        {"\x01\x02\x1f\x7f", "", nullptr},
        {"", "", nullptr},          // no title and no label: the file's name
        {"", "2024-01-01 label", nullptr},
        {"..", "", nullptr},
        {longTitle.c_str(), "", nullptr},
    };
    BackupBuilder builder(work.Sub("b"), ManifestKind::Sqlite);
    AddStore(builder, kGroup, "Recordings/CloudRecordings.db", VoiceMemoStoreFixture::Kind::kCloud,
             [&](VoiceMemoStoreFixture& store) {
                 int n = 0;
                 for (const Titled& titled : titles) {
                     const std::string file = "2024010" + std::to_string(n % 10) + " rec-" + std::to_string(n) + ".m4a";
                     store.Add(Memo(titled.title, titled.label, file, 725803200.5 + n));
                     ++n;
                 }
                 store.Add(Memo("No audio", "", "missing.m4a"));
             });
    for (size_t n = 0; n < std::size(titles); ++n)
        builder.AddFile(kGroup,
                        "Recordings/2024010" + std::to_string(n % 10) + " rec-" + std::to_string(n) + ".m4a",
                        Audio("take " + std::to_string(n)));
    builder.Finish();

    AnalysisOutcome outcome = Analyse(builder.folder());
    ASSERT_EQ(outcome.Records().size(), std::size(titles) + 1);
    std::vector<BaseItem*> selected(outcome.Records().begin(), outcome.Records().end());
    for (BaseItem* item : selected) item->selected = 1;
    const ExportSource source =
        CategoryExportSource(kCategoryVoiceMemos, outcome.result.get(), builder.folder(), "Phone", BuiltAppFolder());
    ExportProgress progress(nullptr);
    RecordingExportUi ui;
    const ExportReport report = RunExport(source, selected, root, progress, ui, "2024-05-06");
    ASSERT_TRUE(report.Succeeded()) << report.failedFile << ": " << report.failure;
    EXPECT_EQ(report.skipped, 1u);  // the recording whose audio the backup lacks

    const std::string audioFolder = platform::JoinPath(report.folder, Text(L"VoiceMemo"));
    std::vector<std::string> names;
    std::map<std::string, std::string> contents;
    for (const std::string& file : FilesBelow(root)) {
        const std::string path = platform::JoinPath(root, file);
        ASSERT_TRUE(platform::IsInsideFolder(path, report.folder)) << file;
        if (fs::u8path(path).parent_path() != fs::u8path(audioFolder)) continue;
        names.push_back(platform::FileNameOf(path));
        contents[platform::FileNameOf(path)] = ReadFile(path);
    }
    EXPECT_EQ(names.size(), std::size(titles));
    std::set<std::string> takes;
    for (const auto& [name, bytes] : contents) {
        ASSERT_GT(name.size(), 4u) << name;
        EXPECT_LE(name.size(), 160u) << name;
        EXPECT_EQ(name.find_first_of("/\\\x01\x7f"), std::string::npos) << name;
        EXPECT_NE(name.front(), '.') << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".m4a") << name;
        takes.insert(bytes);
    }
    EXPECT_EQ(takes.size(), std::size(titles)) << "an audio file was overwritten";
    for (const Titled& titled : titles)
        if (titled.expectedName) {
            EXPECT_EQ(contents.count(titled.expectedName), 1u) << titled.expectedName;
        }
    // The rows name the exported files, and the recording without audio.
    const std::string csv = CsvText(platform::JoinPath(report.folder, Text(L"FormFormat") + "/" + Text(L"VoiceMemo") + ".csv"));
    EXPECT_NE(csv.find("\"Same (2).m4a\""), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"Guitar idea\xef\xbc\x8c take 2.m4a\""), std::string::npos) << csv;
    EXPECT_NE(csv.find("No audio"), std::string::npos) << csv;
    EXPECT_NE(csv.find("missing.m4a"), std::string::npos) << csv;
    EXPECT_GE(report.files, std::size(titles) + 2);  // the audio, the CSV file and the page
}

TEST_F(VoiceMemos, AnEncryptedBackupDecryptsTheAudioForTheExportOnly) {
    BackupBuilder builder(work.Sub("b"), ManifestKind::Sqlite);
    AddStore(builder, kGroup, "Recordings/CloudRecordings.db", VoiceMemoStoreFixture::Kind::kCloud,
             [](VoiceMemoStoreFixture& store) {
                 store.Add(Memo("Secret plan", "", "20240601 100000-CCCC.m4a"));
                 store.Add(Memo("Second", "", "20240602 100000-DDDD.m4a"));
             });
    builder.AddFile(kGroup, "Recordings/20240601 100000-CCCC.m4a", Audio(std::string(5000, 's')));
    builder.AddFile(kGroup, "Recordings/20240602 100000-DDDD.m4a", Audio("second take"));
    BackupEncryption how;
    builder.Encrypt(how);
    builder.Finish();
    const UnlockResult unlocked = BackupKeys::Unlock(builder.folder(), SecretBytes::FromText(how.password));
    ASSERT_EQ(unlocked.status, UnlockStatus::kUnlocked) << unlocked.problem;
    KeepBackupKeys(builder.folder(), unlocked.keys);

    AnalysisOutcome outcome = Analyse(builder.folder());
    ASSERT_EQ(outcome.Records().size(), 2u);
    ASSERT_TRUE(outcome.result && outcome.result->decryptedFiles);
    // The analysis decrypted the manifest and the store, no audio.
    for (const std::string& file : FilesBelow(outcome.result->decryptedFiles->folder()))
        EXPECT_EQ(file.find(".m4a"), std::string::npos) << file;
    const size_t decryptedBefore = FilesBelow(outcome.result->decryptedFiles->folder()).size();
    for (const BaseItem* item : outcome.Records()) {
        EXPECT_TRUE(Recording(item).Audio.encrypted);
        EXPECT_NE(ReadFile(Recording(item).AudioPath).substr(0, 8), Audio("").substr(0, 8));
    }

    std::vector<BaseItem*> selected(outcome.Records().begin(), outcome.Records().end());
    selected.front()->selected = 1;
    const std::wstring title = Recording(selected.front()).Title;
    const ExportSource source =
        CategoryExportSource(kCategoryVoiceMemos, outcome.result.get(), builder.folder(), "Phone", BuiltAppFolder());
    ExportProgress progress(nullptr);
    RecordingExportUi ui;
    const ExportReport report = RunExport(source, SelectedEntries(selected), root, progress, ui, "2024-05-06");
    ASSERT_TRUE(report.Succeeded()) << report.failedFile << ": " << report.failure;
    EXPECT_EQ(report.skipped, 0u);
    const std::string exported =
        platform::JoinPath(platform::JoinPath(report.folder, Text(L"VoiceMemo")), Utf8(title) + ".m4a");
    EXPECT_EQ(ReadFile(exported), title == L"Second" ? Audio("second take") : Audio(std::string(5000, 's')));
    // Only the exported recording was decrypted.
    EXPECT_EQ(FilesBelow(outcome.result->decryptedFiles->folder()).size(), decryptedBefore + 1);
    ForgetAllBackupKeys();
}

}  // namespace
