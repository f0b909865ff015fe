#include "bench_data.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include <sqlite3.h>

#include "app_database.h"
#include "backup_builder.h"
#include "fixture_guid.h"
#include "note_store_fixture.h"
#include "backup/mbdb_file.h"
#include "platform/sha1.h"
#include "plist_writer.h"
#include "safari_store_fixture.h"

namespace {

// Domains and folders in the proportions a device backup shows: a few system
// domains and many app containers with deep cache folders.
const char* const kDomains[] = {"HomeDomain", "MediaDomain", "CameraRollDomain", "RootDomain",
                                "SystemPreferencesDomain", "KeychainDomain", "WirelessDomain"};

std::string DomainOf(int i) {
    if (i % 3 == 0) return kDomains[i % 7];
    return "AppDomain-com.example.app" + std::to_string(i % 400);
}

std::string PathOf(int i) {
    char path[96];
    std::snprintf(path, sizeof path, "Library/Caches/%02x/%04x/file-%07d.dat", i % 251, i % 4099, i);
    return path;
}

}  // namespace

void EnsureBenchManifestDb(const std::string& folder, int rows) {
    const std::string path = folder + "/Manifest.db";
    if (std::filesystem::exists(path)) return;
    std::filesystem::create_directories(folder);
    AppDatabase db(path + ".part", "Manifest.sql");
    db.Exec("BEGIN;");
    for (int i = 0; i < rows; ++i) {
        std::string domain = DomainOf(i);
        std::string relative = PathOf(i);
        if (i == rows / 2) {
            domain = "HomeDomain";
            relative = "Library/SMS/sms.db";
        }
        MbFileFields fields;
        fields.birth = fields.lastModified = fields.lastStatusChange = 1500000000 + i;
        fields.size = i * 37 % 100000;
        fields.relativePath = relative;
        const std::string blob = WriteMbFileArchive(fields);
        db.Insert("Files", {"fileID", "domain", "relativePath", "flags", "file"},
                  {platform::Sha1Hex(domain + "-" + relative), domain, relative, int64_t{1},
                   std::vector<uint8_t>(blob.begin(), blob.end())});
    }
    db.Exec("COMMIT;");
    db.Close();
    std::filesystem::rename(path + ".part", path);
}

std::string MakeBenchMbdb(size_t bytes) {
    std::vector<MbdbRecord> records;
    size_t estimate = 6;
    for (int i = 0; estimate < bytes; ++i) {
        MbdbRecord record;
        record.domain = DomainOf(i);
        record.relativePath = PathOf(i);
        record.dataHash = std::string(20, static_cast<char>(i));
        record.mode = 0100644;
        record.inode = static_cast<uint64_t>(i);
        record.userId = record.groupId = 501;
        record.lastModified = record.lastAccessed = record.created = 1400000000u + static_cast<uint32_t>(i);
        record.size = static_cast<uint64_t>(i) * 37;
        record.protectionClass = 3;
        if (i % 10 == 0) record.properties = {{"com.apple.assetsd.UUID", std::string(36, 'a')}};
        estimate += 10 + record.domain.size() + record.relativePath.size() + 20 + 4 + 2 + 40 +
                    (record.properties.empty() ? 0 : 62);
        records.push_back(std::move(record));
    }
    return EncodeMbdb(records);
}

namespace {

// Rows as the devices write them: most columns small integers or NULL, a few
// texts, a GUID, the attributed body blob.
class DeviceRows {
public:
    explicit DeviceRows(uint32_t seed) : random_(seed) {}

    std::vector<FixtureValue> Message(int64_t n) {
        const bool fromMe = Pick(2) == 0;
        const int64_t date = 500000000 + n * 37;
        std::string text = Sentence(5 + Pick(120));
        // The attributed body: a typed stream around the text, a few hundred bytes.
        static const std::string kStreamHead =
            std::string("\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84\x12"
                        "NSAttributedString\x00\x84\x84\x08NSObject\x00\x85\x92\x84\x84\x84"
                        "\x08NSString\x01\x94\x84\x01+", 80) + std::string(100, '\x86');
        std::string stream = kStreamHead + text + std::string(90, '\x92');
        std::vector<uint8_t> body(stream.begin(), stream.end());
        return {Guid(), text, static_cast<int64_t>(1 + Pick(300)), Pick(3) ? "iMessage" : "SMS",
                "e:someone" + std::to_string(Pick(50)) + "@example.com", Guid(), date,
                fromMe ? int64_t{0} : date + 60, date + 2, int64_t{1}, int64_t{1},
                int64_t{fromMe}, int64_t{!fromMe}, int64_t{fromMe}, body, int64_t{10},
                std::string("cn")};
    }

    std::vector<FixtureValue> Person(int64_t n) {
        std::string first = Name(), last = Name();
        return {first, last, int64_t{0}, static_cast<int64_t>(500000000 + n),
                static_cast<int64_t>(500000100 + n), last + " " + first, first, last,
                std::string(1, first[0]), Guid(), int64_t{0}, int64_t{-1}, int64_t{1}};
    }

private:
    int64_t Pick(int64_t count) { return std::uniform_int_distribution<int64_t>(0, count - 1)(random_); }

    std::string Guid() {
        static const char kHex[] = "0123456789ABCDEF";
        std::string guid;
        for (int i = 0; i < 36; ++i)
            guid += (i == 8 || i == 13 || i == 18 || i == 23) ? '-' : kHex[Pick(16)];
        return guid;
    }

    std::string Name() {
        static const char* const kNames[] = {"Li", "Wang", "Zhang", "Liu", "Chen", "Anna", "Mark",
                                             "\xe6\x9d\x8e\xe9\x9b\xb7", "Sofia", "Yang"};
        return kNames[Pick(10)];
    }

    std::string Sentence(int64_t length) {
        static const char* const kWords[] = {"ok", "see you", "tomorrow", "at", "the", "station",
                                             "\xe5\xa5\xbd\xe7\x9a\x84", "thanks", "call me", "when",
                                             "you", "are", "free", "lunch?", "Under", "way"};
        std::string sentence;
        while (static_cast<int64_t>(sentence.size()) < length) sentence += std::string(kWords[Pick(16)]) + " ";
        return sentence;
    }

    std::mt19937 random_;
};

const std::vector<std::string> kMessageColumns = {
    "guid", "text", "handle_id", "service", "account", "account_guid", "date", "date_read",
    "date_delivered", "is_delivered", "is_finished", "is_from_me", "is_read", "is_sent",
    "attributedBody", "version", "country"};
const std::vector<std::string> kPersonColumns = {
    "First", "Last", "Kind", "CreationDate", "ModificationDate", "DisplayName", "FirstSort",
    "LastSort", "FirstSortSection", "guid", "StoreID", "PersonLink", "IsPreferredName"};

}  // namespace

std::string EnsureBenchCarveDb(const std::string& folder, int megabytes) {
    const std::string path = folder + "/carve.db";
    if (std::filesystem::exists(path)) return path;
    std::filesystem::create_directories(folder);
    // The messages store of iOS 10 with the contacts table of the address book beside it.
    AppDatabase db(path + ".part", "sms.sql");
    std::string addressBook = LoadSchemaText("AddressBook.sql");
    size_t from = addressBook.find("CREATE TABLE ABPerson");
    db.Exec(addressBook.substr(from, addressBook.find(");", from) + 2 - from));

    DeviceRows rows(256);
    const uintmax_t target = static_cast<uintmax_t>(megabytes) << 20;
    int64_t messages = 0, people = 0;
    while (std::filesystem::file_size(path + ".part") < target) {
        db.Exec("BEGIN;");
        for (int i = 0; i < 3000; ++i) db.Insert("message", kMessageColumns, rows.Message(++messages));
        for (int i = 0; i < 1000; ++i) db.Insert("ABPerson", kPersonColumns, rows.Person(++people));
        db.Exec("COMMIT;");
    }
    // One row in twenty deleted, away from the tables' last pages.
    db.Exec("BEGIN;");
    db.Delete("message", "ROWID % 20 = 7 AND ROWID < " + std::to_string(messages * 9 / 10));
    db.Delete("ABPerson", "ROWID % 20 = 7 AND ROWID < " + std::to_string(people * 9 / 10));
    db.Exec("COMMIT;");
    db.Close();
    std::filesystem::rename(path + ".part", path);
    return path;
}

std::string EnsureBenchMessagesBackup(const std::string& folder, int messages, int conversations,
                                      int deletedPercent) {
    const std::string backup = folder + "/messages-backup";
    const std::string done = folder + "/messages-backup.done";
    if (std::filesystem::exists(done)) return backup;
    std::filesystem::remove_all(backup);
    BackupBuilder builder(backup, ManifestKind::Sqlite);
    builder.WriteInfoPlist(DeviceFacts{});

    const StoredFileInfo store = builder.Plan("HomeDomain", "Library/SMS/sms.db");
    std::filesystem::create_directories(std::filesystem::path(store.storedPath).parent_path());
    {
        AppDatabase db(store.storedPath, "sms.sql");
        DeviceRows rows(512);
        db.Exec("BEGIN;");
        for (int i = 1; i <= conversations; ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "+8613%09d", i);
            db.Insert("handle", {"id", "country", "service", "uncanonicalized_id"},
                      {std::string(number), std::string("cn"), std::string("SMS"), std::string(number)});
        }
        for (int64_t n = 1; n <= messages; ++n) {
            std::vector<FixtureValue> row = rows.Message(n);
            row[2] = static_cast<int64_t>(1 + (n * 7919) % conversations);  // handle_id
            db.Insert("message", kMessageColumns, row);
            if (n % 20000 == 0) db.Exec("COMMIT; BEGIN;");
        }
        db.Exec("COMMIT;");
        // Spread over the table, away from its last pages: the row ids ending
        // in 7, 27, 47, 67, 87 of each hundred (one in twenty) first, then the
        // other odd tens, then the rest.
        std::vector<int> order;
        for (int step : {20, 10, 1})
            for (int r = 7 % step; r < 100; r += step)
                if (std::find(order.begin(), order.end(), r) == order.end()) order.push_back(r);
        std::string residues;
        for (int i = 0; i < deletedPercent; ++i) residues += (i ? "," : "") + std::to_string(order[static_cast<size_t>(i)]);
        if (!residues.empty())
            db.Delete("message", "ROWID % 100 IN (" + residues + ") AND ROWID < " + std::to_string(messages * 9 / 10));
        db.Close();
    }
    builder.Register("HomeDomain", "Library/SMS/sms.db");
    builder.Finish();
    std::FILE* marker = std::fopen(done.c_str(), "w");
    if (marker) std::fclose(marker);
    return backup;
}

std::string EnsureBenchMessagesStore(const std::string& name, int messages, int conversations) {
    const std::string folder = (std::filesystem::temp_directory_path() / ("tarvenix-bench-" + name)).string();
    const std::string backup = EnsureBenchMessagesBackup(folder, messages, conversations);
    BackupBuilder builder(backup, ManifestKind::Sqlite);
    return builder.Plan("HomeDomain", "Library/SMS/sms.db").storedPath;
}

std::string EnsureBenchSafariBackup(const std::string& folder, int visits) {
    const std::string backup = folder + "/safari-backup";
    const std::string done = folder + "/safari-backup.done";
    if (std::filesystem::exists(done)) return backup;
    std::filesystem::remove_all(backup);
    BackupBuilder builder(backup, ManifestKind::Sqlite);
    builder.WriteInfoPlist(DeviceFacts{});
    const StoredFileInfo store = builder.Plan("HomeDomain", "Library/Safari/History.db");
    std::filesystem::create_directories(std::filesystem::path(store.storedPath).parent_path());
    {
        SafariHistoryFixture history(store.storedPath, "Safari_History_10col.sql");
        std::mt19937 random(2001);
        const int pages = std::max(1, visits / 8);
        history.Exec("BEGIN;");
        for (int page = 1; page <= pages; ++page) {
            char url[96];
            std::snprintf(url, sizeof url, "https://site%d.example/articles/%08x?ref=home", page % 997,
                          static_cast<unsigned>(random()));
            history.AddPage(url, "site" + std::to_string(page % 997));
        }
        for (int visit = 1; visit <= visits; ++visit) {
            const int64_t page = 1 + static_cast<int64_t>(random() % static_cast<uint32_t>(pages));
            // Seconds since 2001 with a fraction, as the phone writes them.
            const double time = 700000000.0 + visit * 37.0 + (random() % 1000) / 1000.0;
            history.AddVisit(page, time, "Article " + std::to_string(visit) + " - Example News");
            if (visit % 20000 == 0) history.Exec("COMMIT; BEGIN;");
        }
        history.Exec("COMMIT;");
        history.Exec("DELETE FROM history_visits WHERE id % 20 = 7 AND id < " + std::to_string(visits * 9 / 10) + ";");
        history.Exec("DELETE FROM history_visits WHERE history_item % 40 = 3;");
        history.Exec("DELETE FROM history_items WHERE id % 40 = 3;");
    }
    builder.Register("HomeDomain", "Library/Safari/History.db");
    builder.Finish();
    std::FILE* marker = std::fopen(done.c_str(), "w");
    if (marker) std::fclose(marker);
    return backup;
}

std::string EnsureBenchNotesBackup(const std::string& folder, int notes, int attachments, int manifestRows) {
    const std::string backup = folder + "/notes-backup";
    const std::string done = folder + "/notes-backup.done";
    if (std::filesystem::exists(done)) return backup;
    std::filesystem::remove_all(backup);
    const char* domain = "AppDomainGroup-group.com.apple.notes";
    BackupBuilder builder(backup, ManifestKind::Sqlite);
    builder.WriteInfoPlist(DeviceFacts{});
    const StoredFileInfo store = builder.Plan(domain, "NoteStore.sqlite");
    std::filesystem::create_directories(std::filesystem::path(store.storedPath).parent_path());
    std::vector<std::string> media;
    {
        NoteStoreFixture notesStore(store.storedPath, "NoteStore_current_214col.sql");
        std::mt19937 random(1717);
        const char* const kWords[] = {"milk", "call Anna", "tomorrow", "at", "the", "station", "\xe5\xa5\xbd\xe7\x9a\x84",
                                      "budget", "ideas", "for", "the", "trip", "list:", "book", "Under", "way"};
        const auto sentence = [&](size_t length) {
            std::string text;
            while (text.size() < length) text += std::string(kWords[random() % 16]) + " ";
            return text;
        };
        notesStore.Exec("BEGIN;");
        std::vector<int64_t> noteRows;
        for (int i = 0; i < notes; ++i) {
            FixtureNote note;
            note.title = sentence(3);
            note.text = note.title + "\n" + sentence(20 + random() % 200);
            note.created = 700000000.5 + i * 600;
            note.modified = note.created + 3600;
            noteRows.push_back(notesStore.AddNote(note).note);
        }
        for (int i = 0; i < attachments; ++i) {
            media.push_back(FixtureGuid('M', i));
            notesStore.AddAttachment(noteRows[static_cast<size_t>(i % notes)], media.back());
        }
        notesStore.Exec("COMMIT;");
    }
    builder.Register(domain, "NoteStore.sqlite");
    builder.Finish();

    // The attachments' files and the rest of a phone's files, straight into
    // the manifest: writing 300,000 stored files would only cost disk.
    sqlite3* db = nullptr;
    sqlite3_open((backup + "/Manifest.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Files (fileID, domain, relativePath, flags, file) VALUES (?, ?, ?, 1, NULL)",
                       -1, &insert, nullptr);
    auto add = [&](const std::string& fileDomain, const std::string& relative) {
        const std::string id = platform::Sha1Hex(fileDomain + "-" + relative);
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, fileDomain.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, relative.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    };
    for (size_t i = 0; i < media.size(); ++i)
        add(domain, "Accounts/LocalAccount/Media/" + media[i] + "/1_" + FixtureGuid('V', static_cast<int>(i)) +
                        "/IMG_" + std::to_string(1000 + i) + ".jpeg");
    for (int i = static_cast<int>(media.size()) + 2; i < manifestRows; ++i) add(DomainOf(i), PathOf(i));
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::FILE* marker = std::fopen(done.c_str(), "w");
    if (marker) std::fclose(marker);
    return backup;
}

std::string BenchSafariStorePath(const std::string& backup) {
    BackupBuilder builder(backup, ManifestKind::Sqlite);
    return builder.Plan("HomeDomain", "Library/Safari/History.db").storedPath;
}

std::string EnsureBenchSafariStore(const std::string& name, int visits) {
    const std::string folder = (std::filesystem::temp_directory_path() / ("tarvenix-bench-" + name)).string();
    return BenchSafariStorePath(EnsureBenchSafariBackup(folder, visits));
}
