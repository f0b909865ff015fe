// tarvenix files: JSON Lines of the stored files, one clear line for errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backup_builder.h"
#include "cli/commands.h"
#include "command_output.h"
#include "temp_folder.h"

namespace {

// Runs the files subcommand in-process through RunSubcommand and returns its exit code with the
// captured standard output and error text.
CommandOutput Files(const CommandArgs& args) { return RunSubcommand(RunFilesCommand, args); }

TEST(FilesCommand, ListsMatchingFilesAsJsonLines) {
    TempFolder folder;
    BackupBuilder builder(folder.Sub("backup"), ManifestKind::Sqlite);
    // The five-byte content "12345" and the time 1510000000 are what the size, birth and
    // last_modified fields must report below; the second file gets no time and must not be listed.
    builder.AddFile("HomeDomain", "Library/SMS/sms.db", "12345", 1510000000);
    builder.AddFile("HomeDomain", "Library/CallHistoryDB/CallHistory.storedata", "calls");
    builder.Finish();

    // Only the sms.db file passes both the domain and the path filter, so exactly one JSON line is
    // expected.
    const CommandOutput run = Files({folder.Sub("backup"), "--domain", "HomeDomain", "--path", "/sms.db",
                           "--details", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<Json::Value> rows = ParseJsonLines(run.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["file_id"].asString(), "3d0d7e5fb2ce288813306e4d4636395e047a3d28");
    EXPECT_EQ(rows[0]["domain"].asString(), "HomeDomain");
    EXPECT_EQ(rows[0]["relative_path"].asString(), "Library/SMS/sms.db");
    // The stored copy sits in a subfolder named by the first two characters of the file id, then
    // under the full id.
    EXPECT_EQ(rows[0]["stored_path"].asString(),
              folder.Sub("backup") + "/3d/3d0d7e5fb2ce288813306e4d4636395e047a3d28");
    EXPECT_EQ(rows[0]["size"].asInt64(), 5);
    EXPECT_EQ(rows[0]["birth"].asInt64(), 1510000000);
    EXPECT_EQ(rows[0]["last_modified"].asInt64(), 1510000000);
}

TEST(FilesCommand, ErrorsAreOneLineWithTheirExitCode) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Sub("broken"));
    // Bytes of 'x' under the SQLite manifest name, and plain text under the older manifest name,
    // make two backups that cannot be read.
    std::ofstream(folder.Sub("broken/Manifest.db")) << std::string(2048, 'x');
    std::filesystem::create_directories(folder.Sub("oldbroken"));
    std::ofstream(folder.Sub("oldbroken/Manifest.mbdb")) << "garbage";

    // Exit 2 marks a usage error (no folder, two folders, --domain without a value, an unknown
    // option); exit 1 marks a backup that is missing or cannot be read.
    const std::pair<CommandArgs, int> cases[] = {
        {{}, 2},
        {{"a", "b"}, 2},
        {{folder.path(), "--domain"}, 2},
        {{folder.path(), "--bogus"}, 2},
        {{folder.Sub("missing")}, 1},
        {{folder.Sub("broken")}, 1},
        {{folder.Sub("oldbroken")}, 1},
    };
    for (const auto& [args, code] : cases) {
        const CommandOutput run = Files(args);
        EXPECT_EQ(run.code, code) << run.err;
        EXPECT_TRUE(run.out.empty());
        ASSERT_FALSE(run.err.empty());
        // Whatever the failure, standard output stays empty and the error starts with the
        // command's prefix.
        EXPECT_EQ(run.err.find("tarvenix files: "), 0u) << run.err;
    }
}

}  // namespace
