// tarvenix carve: the records of a real SQLite file as JSON Lines or plain
// lines, blobs and non-UTF-8 texts as Base64, one clear line for errors.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>  // operator<< lets failures print the values
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app_database.h"
#include "cli/commands.h"
#include "command_output.h"
#include "folder_fingerprint.h"
#include "platform/path_util.h"
#include "temp_folder.h"

namespace {

CommandOutput Carve(const CommandArgs& args) { return RunSubcommand(RunCarveCommand, args); }

Json::Value ParseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

// Note data records (the carver's schema 5): three small integers, two NULLs
// and the data, here a blob, a UTF-8 text with a tab, and a text that is not
// UTF-8. They are live: the format tests carve every byte (--whole-pages).
class CarveCommand : public ::testing::Test {
protected:
    void SetUp() override {
        AppDatabase db(store(), "NoteStore_ios10.3.3_119col.sql");
        const FixtureValue data[] = {std::vector<uint8_t>{0x1F, 0x8B, 0x00, 0xFF},
                                     std::string("caf\xC3\xA9\tnoir"), std::string("\xFF\xFE" "bad")};
        int64_t note = 10;
        for (const FixtureValue& value : data) {
            db.Insert("ZICNOTEDATA", {"Z_ENT", "Z_OPT", "ZNOTE", "ZDATA"},
                      {int64_t{9}, int64_t{2}, note++, value});
        }
    }
    std::string store() const { return folder.Sub("NoteStore.sqlite"); }

    TempFolder folder;
};

TEST_F(CarveCommand, JsonLinesKeepEachValuesClass) {
    const FolderFingerprint before = FingerprintFolder(folder.path());
    const CommandOutput run = Carve({store(), "--schema", "5", "--whole-pages", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    EXPECT_EQ(FingerprintFolder(folder.path()), before) << "the carve wrote beside its input";

    const char* const head = R"({"values": [{"class": 255, "text": "0", "number": -1},
        {"class": 1, "text": "9", "number": 9}, {"class": 1, "text": "2", "number": 2},
        {"class": 1, "text": "%d", "number": %d}, {"class": 0, "text": "", "number": -1},
        {"class": 0, "text": "", "number": -1}, )";
    auto expected = [head](int note, const std::string& last) {
        std::string text(head);
        for (int i = 0; i < 2; ++i) text.replace(text.find("%d"), 2, std::to_string(note));
        return ParseJson(text + last + "]}");
    };
    const Json::Value wanted[] = {
        expected(10, R"({"class": 12, "base64": "H4sA/w==", "number": -1})"),
        expected(11, R"({"class": 13, "text": "café\tnoir", "number": -1})"),
        expected(12, R"({"class": 13, "base64": "//5iYWQ=", "number": -1})"),
    };
    const std::vector<Json::Value> rows = ParseJsonLines(run.out);
    ASSERT_EQ(rows.size(), 3u) << run.out;
    for (const Json::Value& want : wanted) {
        bool found = false;
        for (const Json::Value& row : rows) found = found || row["values"] == want["values"];
        EXPECT_TRUE(found) << want;
    }
    // Each row says where it lies: its page, and the offset of its record
    // header's first byte parsed (here column 1's serial type, a one-byte 1).
    std::string image;
    ASSERT_TRUE(platform::ReadWholeFile(store(), image));
    const size_t pageSize = 256 * static_cast<uint8_t>(image[16]) + static_cast<uint8_t>(image[17]);
    for (const Json::Value& row : rows) {
        ASSERT_EQ(row.getMemberNames(), (std::vector<std::string>{"offset", "page", "values"})) << row;
        const uint64_t offset = row["offset"].asUInt64();
        ASSERT_LT(offset, image.size()) << row;
        EXPECT_EQ(row["page"].asUInt64(), offset / pageSize + 1) << row;
        // Column 0 as NULL (the row id), then three one-byte integers.
        EXPECT_EQ(image.substr(offset - 1, 4), std::string("\x00\x01\x01\x01", 4)) << row;
    }
}

TEST_F(CarveCommand, PlainLinesSeparateValuesByTabs) {
    const CommandOutput run = Carve({store(), "--schema", "5", "--whole-pages"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    for (const char* line : {"0\t9\t2\t10\t\t\tH4sA/w==", "0\t9\t2\t11\t\t\tcaf\xC3\xA9\\tnoir",
                             "0\t9\t2\t12\t\t\t\xFF\xFE" "bad"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(CarveCommand, PagesPastTheFileAreAUsageError) {
    const CommandOutput run = Carve({store(), "--schema", "5", "--pages", "1,4000,5000", "--json"});
    EXPECT_EQ(run.code, 2) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err.rfind("tarvenix carve: page 4000 is not in " + store(), 0), 0u) << run.err;
}

TEST_F(CarveCommand, ErrorsAreOneLineWithTheirExitCode) {
    std::ofstream(folder.Sub("empty.db")).close();
    const std::pair<CommandArgs, int> cases[] = {
        {{}, 2},
        {{store()}, 2},
        {{store(), "--schema"}, 2},
        {{store(), "--schema", "five"}, 2},
        {{store(), "--schema", "6"}, 2},
        {{store(), "--schema", "5", "--columns", "2001"}, 2},
        {{store(), "--schema", "5", "--columns", "7x"}, 2},
        {{store(), "--schema", "5", "--pages", "1,,2"}, 2},
        {{store(), "--schema", "5", "--pages", "-1"}, 2},
        {{store(), "--schema", "5", "--pages", "0"}, 2},
        {{store(), "--schema", "5", "--columns", "0"}, 2},
        {{store(), store(), "--schema", "5"}, 2},
        {{store(), "--schema", "5", "--bogus"}, 2},
        {{store(), "--schema", "5", "--table", "ZICNOTEDATA"}, 2},
        {{store(), "--all", "--table", "ZICNOTEDATA"}, 2},
        {{store(), "--table"}, 2},
        {{store(), "--table", "NoSuchTable"}, 2},
        {{folder.Sub("missing.db"), "--table", "ZICNOTEDATA"}, 3},
        {{folder.Sub("missing.db"), "--schema", "5"}, 3},
        {{folder.Sub("empty.db"), "--schema", "5"}, 3},
        {{folder.path(), "--schema", "5"}, 4},
        {{folder.path(), "--all"}, 4},
    };
    for (const auto& [args, code] : cases) {
        const CommandOutput run = Carve(args);
        EXPECT_EQ(run.code, code) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err.find("tarvenix carve: "), 0u) << run.err;
        EXPECT_EQ(SplitLines(run.err).size(), 1u) << run.err;
    }
}

// A table named by its name: its definition is read from the file (which
// stays untouched), and a table without product rules is scanned for records
// whose header is exactly what its serial types take.
TEST_F(CarveCommand, TableByNameFindsItsRecords) {
    const FolderFingerprint before = FingerprintFolder(folder.path());
    const CommandOutput byTable = Carve({store(), "--table", "ZICNOTEDATA", "--whole-pages", "--json"});
    ASSERT_EQ(byTable.code, 0) << byTable.err;
    EXPECT_TRUE(byTable.err.empty()) << byTable.err;
    EXPECT_EQ(FingerprintFolder(folder.path()), before) << "the carve wrote beside its input";
    const CommandOutput bySchema = Carve({store(), "--schema", "5", "--whole-pages", "--json"});
    ASSERT_EQ(bySchema.code, 0) << bySchema.err;

    const std::vector<Json::Value> tableRows = ParseJsonLines(byTable.out);
    const std::vector<Json::Value> schemaRows = ParseJsonLines(bySchema.out);
    // ZDATA is declared BLOB: of the three records, the two holding texts do
    // not fit the table's definition.
    ASSERT_EQ(tableRows.size(), 1u) << byTable.out;
    Json::Value values = tableRows[0]["values"];
    ASSERT_EQ(values.size(), 7u) << values;
    EXPECT_EQ(values[6]["class"].asUInt(), 12u);
    // A live cell gives its row id.
    EXPECT_EQ(values[0]["class"].asUInt(), 255u);
    EXPECT_EQ(values[0]["text"].asString(), "1");
    // The same record, from the place the layout finds it: the header size
    // comes two bytes before the first serial type the layout reads.
    size_t same = 0;
    for (const Json::Value& row : schemaRows) {
        if (row["page"] != tableRows[0]["page"] ||
            row["offset"].asUInt64() != tableRows[0]["offset"].asUInt64() + 2)
            continue;
        ++same;
        values[0] = row["values"][0];
        EXPECT_EQ(values, row["values"]);
    }
    EXPECT_EQ(same, 1u);
}

// Damage in the file goes to stderr, one line each with page and offset;
// the rows still go to stdout.
TEST_F(CarveCommand, DamageIsReportedOnStderrWithPageAndOffset) {
    std::string image;
    ASSERT_TRUE(platform::ReadWholeFile(store(), image));
    const size_t pageSize = 256 * static_cast<uint8_t>(image[16]) + static_cast<uint8_t>(image[17]);
    image.resize(image.size() - 1);
    const std::string cut = folder.Sub("cut.sqlite");
    std::ofstream(cut, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
    const CommandOutput run = Carve({cut, "--schema", "5", "--whole-pages", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string pages = std::to_string(image.size() / pageSize + 1);
    EXPECT_EQ(run.err, "tarvenix carve: page " + pages + " offset " + std::to_string(image.size() / pageSize * pageSize) +
                           ": page size " + std::to_string(pageSize) + " does not divide the file's " +
                           std::to_string(image.size()) + " bytes: the last page is cut\n");
    EXPECT_EQ(ParseJsonLines(run.out).size(), 3u) << run.out;
}

// As root every file opens; a child process gives up root first.
TEST_F(CarveCommand, UnreadableFileExitsWithFour) {
    ASSERT_EQ(chmod(store().c_str(), 0), 0);
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        const CommandOutput run = Carve({store(), "--schema", "5"});
        _exit(run.code == 4 && run.out.empty() && run.err.find("tarvenix carve: cannot read") == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// By default only the free space is carved: the deleted records come back,
// the live ones do not; a short deleted row whose cell start the freeblock
// header overwrote is rebuilt and says so. --all carves every table and
// names it on each line.
TEST_F(CarveCommand, FreeSpaceGivesTheDeletedRecordsOfEveryTable) {
    const std::string path = folder.Sub("calls.db");
    {
        AppDatabase db(path, "");
        db.Exec("CREATE TABLE person (id INTEGER PRIMARY KEY, name TEXT, age INTEGER);"
                "CREATE TABLE tag (label TEXT PRIMARY KEY, uses INTEGER) WITHOUT ROWID;");
        db.Exec("BEGIN");
        for (int i = 0; i < 60; ++i) {
            db.Insert("person", {"name", "age"}, {"name " + std::to_string(i), int64_t{20 + i}});
            db.Insert("tag", {"label", "uses"}, {"label " + std::to_string(i), int64_t{i}});
        }
        db.Exec("COMMIT");
        db.Delete("person", "name LIKE '%3'");
        db.Delete("tag", "uses % 10 = 3");
    }
    const CommandOutput one = Carve({path, "--table", "person", "--json"});
    ASSERT_EQ(one.code, 0) << one.err;
    const std::vector<Json::Value> rows = ParseJsonLines(one.out);
    ASSERT_EQ(rows.size(), 6u) << one.out;
    for (const Json::Value& row : rows) {
        EXPECT_FALSE(row.isMember("table"));
        const std::string name = row["values"][1]["text"].asString();
        EXPECT_EQ(name.substr(name.size() - 1), "3") << row;
        // Freed in the middle of the page: rebuilt, its row id lost.
        EXPECT_TRUE(row["partial"].asBool()) << row;
        ASSERT_EQ(row["inferred"].size(), 1u) << row;
        EXPECT_EQ(row["inferred"][0].asInt(), 0) << row;
    }
    const CommandOutput all = Carve({path, "--all", "--json"});
    ASSERT_EQ(all.code, 0) << all.err;
    size_t persons = 0, tags = 0;
    for (const Json::Value& row : ParseJsonLines(all.out)) {
        const std::string table = row["table"].asString();
        persons += table == "person";
        if (table != "tag") continue;
        ++tags;
        // A WITHOUT ROWID table's records hold its key first.
        const std::string label = row["values"][0]["text"].asString();
        EXPECT_EQ(label.substr(label.size() - 1), "3") << row;
    }
    EXPECT_EQ(persons, 6u) << all.out;
    EXPECT_EQ(tags, 6u) << all.out;
}

}  // namespace
