// Encrypted backups are recognised from Manifest.plist (XML or binary): the
// list marks them, and the analysis asks for the password in one line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "backup/backup_encryption.h"
#include "backup/manifest_index.h"
#include "backup_builder.h"
#include "cli/commands.h"
#include "command_output.h"
#include "env_override.h"
#include "platform/path_util.h"
#include "plist_writer.h"
#include "temp_folder.h"

namespace {

enum class Flag { True, False, Absent, Damaged };

struct EncryptionCase {
    const char* name;
    bool binary;
    Flag flag;
    bool encrypted;
};

std::string ManifestPlist(const EncryptionCase& c) {
    if (c.flag == Flag::Damaged) return c.binary ? "bplist00\x01\x02" : "<plist><dict><key>IsEncrypted</key><tru";
    PlistValue::Dictionary root;
    root["Version"] = PlistValue("10.0");
    root["WasPasscodeSet"] = PlistValue(true);
    if (c.flag != Flag::Absent) root["IsEncrypted"] = PlistValue(c.flag == Flag::True);
    return c.binary ? WriteBinaryPlist(PlistValue(root)) : WriteXmlPlist(PlistValue(root));
}

class EncryptedBackup : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("TARVENIX_APP_DIR", platform::FolderOf(TARVENIX_BINARY));
        env_.Set("HOME", home_.path());
        env_.Set("XDG_CONFIG_HOME", home_.Sub("config"));
        env_.Set("XDG_DATA_HOME", home_.Sub("data"));
    }
    EnvOverride env_;
    TempFolder home_;
};

TEST_F(EncryptedBackup, ManifestPlistDecidesInBothForms) {
    const EncryptionCase cases[] = {
        {"xml-true", false, Flag::True, true},         {"binary-true", true, Flag::True, true},
        {"xml-false", false, Flag::False, false},      {"binary-false", true, Flag::False, false},
        {"xml-absent", false, Flag::Absent, false},    {"binary-absent", true, Flag::Absent, false},
        {"xml-damaged", false, Flag::Damaged, false},  {"binary-damaged", true, Flag::Damaged, false},
    };
    TempFolder root;
    for (const EncryptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        BackupBuilder backup(root.Sub(c.name), ManifestKind::Sqlite);
        backup.WriteInfoPlist(DeviceFacts{});
        backup.AddFile("HomeDomain", "Library/Notes/notes.sqlite", "x");
        backup.Finish();
        {
            std::ofstream plist(platform::JoinPath(backup.folder(), "Manifest.plist"), std::ios::binary);
            plist << ManifestPlist(c);
        }
        EXPECT_EQ(BackupIsEncrypted(backup.folder()), c.encrypted);

        CFileListDB manifest;
        EXPECT_EQ(manifest.Open(backup.folder()), c.encrypted ? 0 : 1);
        EXPECT_EQ(manifest.problem(), c.encrypted ? ManifestProblem::kEncrypted : ManifestProblem::kNone);

        const CommandOutput list = RunSubcommand(RunListCommand, {"--root", root.path(), "--json"});
        ASSERT_EQ(list.code, 0) << list.err;
        bool listed = false;
        for (const Json::Value& line : ParseJsonLines(list.out)) {
            if (line["folder"].asString() != backup.folder()) continue;
            listed = true;
            ASSERT_TRUE(line["encrypted"].isBool());
            EXPECT_EQ(line["encrypted"].asBool(), c.encrypted);
        }
        EXPECT_TRUE(listed);

        const CommandOutput analyse = RunSubcommand(RunAnalyseCommand, {backup.folder(), "5", "--json"});
        if (c.encrypted) {
            EXPECT_EQ(analyse.code, 1);
            EXPECT_EQ(analyse.out, "");
            EXPECT_EQ(analyse.err, "tarvenix analyse: " + backup.folder() +
                                       ": the backup is encrypted: give its password in a file with "
                                       "--password-file FILE or in the TARVENIX_BACKUP_PASSWORD variable\n");
        } else {
            EXPECT_EQ(analyse.code, 0) << analyse.err;
        }
    }
}

}  // namespace
