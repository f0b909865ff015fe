// What the three extractors list as deleted, from stores of real iOS layouts
// with deleted rows of every size: each one was deleted, none is a live row
// or an old copy of one, and none holds a made-up date.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app_database.h"
#include "extract/system/address_book_db.h"
#include "extract/system/call_history_db.h"
#include "extract/system/message_db.h"
#include "extract/system/record_time_text.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "product_language.h"
#include "temp_folder.h"

namespace {

std::string Pad(int i, size_t length) {
    std::string text;
    for (size_t k = 0; k < length; ++k) text += static_cast<char>('a' + (i + k) % 26);
    return text;
}

std::string Guid(char tag, int i) {
    char text[64];
    std::snprintf(text, sizeof text, "%c%07d-0000-4000-8000-%012d", tag, i, i);
    return text;
}

// Lengths of the padded text, smallest rows first.
const size_t kPads[] = {0, 1, 3, 8, 20, 60, 150, 400};
constexpr int kRows = 240;
bool Doomed(int i) { return i % 3 == 0 || i % 40 >= 35; }

// A store of `schema` with kRows rows made by `insert`, the doomed ones
// deleted; returns the unique names of the deleted and the live rows.
template <class Insert>
void BuildStore(const std::string& path, const char* schema, const char* table, Insert insert,
                std::set<std::string>& deleted, std::set<std::string>& live) {
    AppDatabase db(path, schema);
    std::vector<int64_t> doomed;
    db.Exec("BEGIN;");
    for (int i = 0; i < kRows; ++i) {
        const std::string name = "n" + std::to_string(i) + "-" + Pad(i, kPads[i % 8]);
        const int64_t rowId = insert(db, i, name);
        (Doomed(i) ? deleted : live).insert(name);
        if (Doomed(i)) doomed.push_back(rowId);
    }
    db.Exec("COMMIT;");
    std::string ids;
    for (int64_t id : doomed) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    db.Delete(table, "rowid IN (" + ids + ")");
}

struct Precision {
    int listed = 0;  // records listed as deleted
    int right = 0;   // of them, rows that were deleted
};

void Check(const char* label, const std::string& name, double time, const std::set<std::string>& deleted,
           const std::set<std::string>& live, Precision& precision) {
    ++precision.listed;
    precision.right += deleted.count(name) > 0;
    EXPECT_TRUE(deleted.count(name)) << label << ": " << name;
    EXPECT_FALSE(live.count(name)) << label << ": a live row listed as deleted: " << name;
    // No date shows as none, never as the first second of 2001.
    if (time == 0) {
        EXPECT_EQ(RecordDateTimeText(time), L"") << label;
    }
}

// Of the deleted rows, those whose text still lies in the file: SQLite's
// balancing rewrites pages, and a long deleted row may be gone with them.
size_t Remaining(const std::string& path, const std::set<std::string>& deleted) {
    std::string file;
    EXPECT_TRUE(platform::ReadWholeFile(path, file));
    size_t remaining = 0;
    for (const std::string& name : deleted) remaining += file.find(name) != std::string::npos;
    return remaining;
}

void Report(const char* label, const Precision& precision, size_t deleted, size_t remaining) {
    std::printf("%-10s %3d listed as deleted, %3d of them deleted rows, of %zu deleted (%zu still in the file)\n",
                label, precision.listed, precision.right, deleted, remaining);
    EXPECT_GE(static_cast<size_t>(precision.right) * 100, remaining * 95) << label;
}

TEST(CarvedPrecision, DeletedRecordsOfEverySizeAreListedAndNothingElse) {
    UseProductLanguage();
    TempFolder folder;
    std::set<std::string> deletedPersons, livePersons, deletedCalls, liveCalls, deletedMessages, liveMessages;
    BuildStore(
        folder.Sub("AddressBook.sqlitedb"), "AddressBook.sql", "ABPerson",
        [](AppDatabase& db, int i, const std::string& name) {
            return db.Insert("ABPerson", {"First", "guid", "LastSort", "CreationDate", "ModificationDate"},
                             {name, Guid('C', i), "s" + std::to_string(i), int64_t{600000000} + i,
                              int64_t{600000100} + i});
        },
        deletedPersons, livePersons);
    BuildStore(
        folder.Sub("CallHistory.storedata"), "CallHistory_23col.sql", "ZCALLRECORD",
        [](AppDatabase& db, int i, const std::string& name) {
            return db.Insert("ZCALLRECORD", {"Z_ENT", "Z_OPT", "ZDATE", "ZUNIQUE_ID", "ZADDRESS"},
                             {int64_t{2}, int64_t{1}, 650000000.25 + i, Guid('D', i),
                              std::vector<uint8_t>(name.begin(), name.end())});
        },
        deletedCalls, liveCalls);
    BuildStore(
        folder.Sub("sms.db"), "sms_ios14.sql", "message",
        [](AppDatabase& db, int i, const std::string& name) {
            return db.Insert("message", {"guid", "text", "handle_id", "account_guid", "date", "date_read", "is_sent"},
                             {Guid('A', i), name, int64_t{1 + i % 3}, Guid('B', i),
                              int64_t{650000000000000000} + i, int64_t{0}, int64_t{i % 2}});
        },
        deletedMessages, liveMessages);

    CAddressBookDB contacts;
    ASSERT_EQ(contacts.Open(folder.Sub("AddressBook.sqlitedb").c_str(), 0), 1);
    Precision persons;
    for (const BaseItem* item : contacts.Results()) {
        const auto& person = dynamic_cast<const DBITEM_AdrBFriend&>(*item);
        if (person.deleted) Check("contacts", platform::WideToUtf8(person.First), person.time, deletedPersons, livePersons, persons);
    }
    Report("contacts", persons, deletedPersons.size(), Remaining(folder.Sub("AddressBook.sqlitedb"), deletedPersons));

    CCallHistoryDB calls(&contacts);
    ASSERT_GT(calls.Open(folder.Sub("CallHistory.storedata").c_str(), 0), 0);
    Precision callPrecision;
    for (const BaseItem* item : calls.Results()) {
        const auto& call = dynamic_cast<const DBITEM_CallHistory&>(*item);
        if (call.deleted) Check("calls", platform::WideToUtf8(call.ZADDRESS), call.time, deletedCalls, liveCalls, callPrecision);
    }
    Report("calls", callPrecision, deletedCalls.size(), Remaining(folder.Sub("CallHistory.storedata"), deletedCalls));

    CMessageDB messages(&contacts);
    ASSERT_NE(messages.Open(folder.Sub("sms.db").c_str(), 0), 0);
    Precision messagePrecision;
    for (const BaseItem* partner : messages.Results())
        for (const BaseItem* item : dynamic_cast<const FriendItem&>(*partner).items) {
            const auto& message = dynamic_cast<const DBITEM_Message&>(*item);
            if (message.deleted) Check("messages", message.Text, message.time, deletedMessages, liveMessages, messagePrecision);
        }
    Report("messages", messagePrecision, deletedMessages.size(), Remaining(folder.Sub("sms.db"), deletedMessages));
}

// A person found in free space with nothing to be known by (no name, no
// number) is no record: only its sort text and dates were left.
TEST(CarvedPrecision, APersonWithoutNameOrNumberIsNotListed) {
    UseProductLanguage();
    TempFolder folder;
    const std::string path = folder.Sub("AddressBook.sqlitedb");
    {
        AppDatabase db(path, "AddressBook.sql");
        db.Exec("BEGIN;");
        for (int i = 0; i < 30; ++i)
            db.Insert("ABPerson", {"First", "guid", "LastSort", "CreationDate", "ModificationDate"},
                      {i % 2 ? FixtureValue(nullptr) : FixtureValue("Named " + std::to_string(i)), Guid('C', i),
                       "s" + std::to_string(i), int64_t{600000000} + i, int64_t{600000100} + i});
        db.Exec("COMMIT;");
        db.Delete("ABPerson", "rowid % 3 = 0");
    }
    CAddressBookDB contacts;
    ASSERT_EQ(contacts.Open(path.c_str(), 0), 1);
    int deleted = 0;
    for (const BaseItem* item : contacts.Results()) {
        const auto& person = dynamic_cast<const DBITEM_AdrBFriend&>(*item);
        if (!person.deleted) continue;
        ++deleted;
        EXPECT_FALSE(person.First.empty());
    }
    EXPECT_EQ(deleted, 5);  // of the ten deleted, the five with even i had names
}

// A store in WAL mode whose log was never checkpointed: the log's older
// frames still hold the pages as they were before rows were deleted. Those
// rows are listed as deleted, marked as read from the log with their frame;
// the live rows, whose copies fill the frames too, are not.
TEST(CarvedPrecision, OlderPageVersionsInTheLogGiveTheirDeletedRows) {
    UseProductLanguage();
    TempFolder folder;
    const std::string path = folder.Sub("AddressBook.sqlitedb");
    std::set<std::string> deleted, live;
    {
        AppDatabaseOptions options;
        options.walMode = true;
        AppDatabase db(path, "AddressBook.sql", options);
        db.Exec("PRAGMA wal_autocheckpoint = 0;");
        db.Exec("BEGIN;");
        for (int i = 0; i < 40; ++i) {
            const std::string name = "Person " + std::to_string(i);
            db.Insert("ABPerson", {"First", "guid", "LastSort", "CreationDate", "ModificationDate"},
                      {name, Guid('C', i), "s" + std::to_string(i), int64_t{600000000} + i, int64_t{600000100} + i});
            (i % 4 == 1 ? deleted : live).insert(name);
        }
        db.Exec("COMMIT;");
        // A second version of the same pages, without the deleted rows.
        db.Delete("ABPerson", "rowid % 4 = 2");
    }
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    CAddressBookDB contacts;
    ASSERT_EQ(contacts.Open(path.c_str(), 0), 1);
    std::set<std::string> listedLive, listedDeleted;
    for (const BaseItem* item : contacts.Results()) {
        const auto& person = dynamic_cast<const DBITEM_AdrBFriend&>(*item);
        const std::string name = platform::WideToUtf8(person.First);
        if (!person.deleted) {
            listedLive.insert(name);
            continue;
        }
        listedDeleted.insert(name);
        EXPECT_EQ(person.origin, RecordOrigin::kWalFrame) << name;
        EXPECT_GE(person.carvedPage, 1u) << name;  // the frame
    }
    EXPECT_EQ(listedLive, live);
    EXPECT_EQ(listedDeleted, deleted);
}

}  // namespace
