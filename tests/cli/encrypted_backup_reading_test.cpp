// Encrypted backups read with their password: every category and export
// gives what the same phone's plain backup gives, the backup is not touched,
// and no decrypted file outlives the analysis that needed it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "backup/backup_keys.h"
#include "backup_builder.h"
#include "backup_twin.h"
#include "cli/commands.h"
#include "command_output.h"
#include "demo/demo_backup.h"
#include "env_override.h"
#include "folder_fingerprint.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "run_sandbox.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSmsPath = "Library/SMS/sms.db";

// No file at all under this user's scratch folder, whichever run made it.
bool NoFileInScratch() {
    std::error_code error;
    for (fs::recursive_directory_iterator it(platform::ScratchFolder(), error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_directory()) return false;
    }
    return true;
}

std::string ReadText(const std::string& path) {
    std::string text;
    platform::ReadWholeFile(path, text);
    return text;
}

class EncryptedBackupReading : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new TempFolder;
        demo_ = WriteDemoBackup(root_->Sub("demo"));
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    void SetUp() override {
        env_.Set("TARVENIX_APP_DIR", platform::FolderOf(TARVENIX_BINARY));
        env_.Set("HOME", sandbox_.temp().path());
        env_.Set("TMPDIR", sandbox_.temp().Sub("tmp"));
        fs::create_directories(sandbox_.temp().Sub("tmp"));
        env_.Set("LANG", "en_US.UTF-8");
        env_.Set(kPasswordVariableName, nullptr);
    }
    void TearDown() override { ForgetAllBackupKeys(); }

    // Runs a command with the password in the variable the command line reads.
    CommandOutput WithPassword(Subcommand command, const CommandArgs& args, const std::string& password) {
        env_.Set(kPasswordVariableName, password.c_str());
        CommandOutput output = RunSubcommand(command, args);
        env_.Set(kPasswordVariableName, nullptr);
        return output;
    }

    static constexpr const char* kPasswordVariableName = "TARVENIX_BACKUP_PASSWORD";
    static TempFolder* root_;
    static std::string demo_;
    RunSandbox sandbox_;
    EnvOverride env_;
};

TempFolder* EncryptedBackupReading::root_ = nullptr;
std::string EncryptedBackupReading::demo_;

struct FormatCase {
    const char* name;
    ManifestKind kind;
    bool twoStep;
    bool encryptManifest;
    bool manifestPadded;
};

// iOS 10.2 and later; iOS 10.0 and 10.1 (plain Manifest.db, one derivation
// step); iOS 4 to 9 (Manifest.mbdb).
const FormatCase kFormats[] = {
    {"manifest encrypted, two-step keybag", ManifestKind::Sqlite, true, true, true},
    {"manifest encrypted without padding", ManifestKind::Sqlite, true, true, false},
    {"plain Manifest.db, one-step keybag", ManifestKind::Sqlite, false, false, true},
    {"Manifest.mbdb, one-step keybag", ManifestKind::Mbdb, false, false, true},
};

TEST_F(EncryptedBackupReading, EachFormatReadsAndExportsAsItsPlainTwin) {
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.name);
        TempFolder work;
        const std::string plain = WriteBackupTwin(demo_, work.Sub("plain"), format.kind, nullptr);
        BackupEncryption how;
        how.twoStep = format.twoStep;
        how.encryptManifest = format.encryptManifest;
        how.manifestPadded = format.manifestPadded;
        const std::string encrypted = WriteBackupTwin(demo_, work.Sub("encrypted"), format.kind, &how);
        const FolderFingerprint before = FingerprintFolder(encrypted);

        for (const char* category : {"4", "5", "3", "11"}) {
            SCOPED_TRACE(category);
            const CommandOutput expected = RunSubcommand(RunAnalyseCommand, {plain, category, "--json"});
            ASSERT_EQ(expected.code, 0) << expected.err;
            const CommandOutput got = WithPassword(RunAnalyseCommand, {encrypted, category, "--json"}, how.password);
            ASSERT_EQ(got.code, 0) << got.err;
            // Deleted rows included: the carver reads the decrypted stores.
            EXPECT_NE(got.out.find("\"deleted\":true"), std::string::npos);
            EXPECT_EQ(got.out, expected.out);
            ForgetAllBackupKeys();
        }

        // Messages, and voice memos with their audio files.
        for (const char* category : {"5", "11"}) {
            SCOPED_TRACE(category);
            const std::string plainOut = work.Sub(std::string("out-plain-") + category);
            const std::string encryptedOut = work.Sub(std::string("out-encrypted-") + category);
            const CommandOutput plainExport = RunSubcommand(RunExportCommand, {plain, category, "--out", plainOut});
            ASSERT_EQ(plainExport.code, 0) << plainExport.err;
            const CommandOutput encryptedExport =
                WithPassword(RunExportCommand, {encrypted, category, "--out", encryptedOut}, how.password);
            ASSERT_EQ(encryptedExport.code, 0) << encryptedExport.err;
            EXPECT_EQ(FingerprintFolder(encryptedOut), FingerprintFolder(plainOut));
            ForgetAllBackupKeys();
        }

        EXPECT_EQ(FingerprintFolder(encrypted), before) << "the backup was written to";
        EXPECT_TRUE(NoFileInScratch()) << "a decrypted file was left behind";
        ForgetAllBackupKeys();
    }
}

TEST_F(EncryptedBackupReading, PasswordComesFromAFileOrTheVariableAndAWrongOneEndsInOneLine) {
    TempFolder work;
    BackupEncryption how;
    const std::string backup = WriteBackupTwin(demo_, work.Sub("encrypted"), ManifestKind::Sqlite, &how);
    const std::string rightFile = work.Sub("right.txt"), wrongFile = work.Sub("wrong.txt");
    std::ofstream(rightFile) << how.password << '\n';  // as `echo` writes it
    std::ofstream(wrongFile) << how.password << "x\n";

    struct Case {
        const char* name;
        Subcommand command;
        CommandArgs args;
        const char* variable;  // null: unset
        int code;
        const char* said;      // in the one line on standard error
    };
    const Case cases[] = {
        {"no password", RunAnalyseCommand, {backup, "5"}, nullptr, 1, "give its password"},
        {"wrong file", RunAnalyseCommand, {backup, "5", "--password-file", wrongFile}, nullptr, 1, "wrong password"},
        {"wrong variable", RunExportCommand, {backup, "5", "--out", work.Sub("o1")}, "nope", 1, "wrong password"},
        {"missing file", RunFilesCommand, {backup, "--password-file", work.Sub("absent")}, nullptr, 1,
         "cannot read the password file"},
        {"a folder for a file", RunAnalyseCommand, {backup, "5", "--password-file", work.path()}, nullptr, 1,
         "the password file"},
        {"right file", RunFilesCommand, {backup, "--password-file", rightFile, "--json"}, nullptr, 0, ""},
        {"right variable", RunAnalyseCommand, {backup, "5"}, how.password.c_str(), 0, ""},
        {"right file, export", RunExportCommand,
         {backup, "5", "--out", work.Sub("o2"), "--password-file", rightFile}, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env_.Set(kPasswordVariableName, c.variable);
        const CommandOutput output = RunSubcommand(c.command, c.args);
        EXPECT_EQ(output.code, c.code) << output.err;
        if (c.code != 0) {
            EXPECT_EQ(SplitLines(output.err).size(), 1u) << output.err;
            EXPECT_NE(output.err.find(c.said), std::string::npos) << output.err;
            EXPECT_EQ(output.out, "");
        }
        // The variable is read once and taken out of the environment.
        EXPECT_EQ(getenv(kPasswordVariableName), nullptr);
        ForgetAllBackupKeys();
    }

    // The password is nowhere in what the program wrote of its own (run
    // log, settings, usage events).
    for (const std::string& folder : {sandbox_.temp().Sub("data"), sandbox_.temp().Sub("config")}) {
        for (const auto& [file, entry] : FingerprintFolder(folder)) {
            (void)entry;
            EXPECT_EQ(ReadText(platform::JoinPath(folder, file)).find(how.password), std::string::npos) << file;
        }
    }
}

// What goes wrong with the keybag, the manifest key or one file's key.
TEST_F(EncryptedBackupReading, DamagedKeysAreReportedAndNothingDecryptedIsLeft) {
    TempFolder work;
    BackupEncryption how;
    how.damagedKeys = {kSmsPath};
    how.withoutKeys = {"Library/CallHistoryDB/CallHistory.storedata"};
    const std::string backup = WriteBackupTwin(demo_, work.Sub("encrypted"), ManifestKind::Sqlite, &how);
    const FolderFingerprint before = FingerprintFolder(backup);

    struct Case {
        const char* category;
        const char* reason;
    };
    for (const Case& c : {Case{"5", "does not unwrap"}, Case{"3", "no key"}}) {
        SCOPED_TRACE(c.category);
        const CommandOutput output = WithPassword(RunAnalyseCommand, {backup, c.category, "--json"}, how.password);
        EXPECT_EQ(output.code, 0) << output.err;
        EXPECT_NE(output.out.find("cannot be decrypted"), std::string::npos) << output.out;
        EXPECT_NE(output.out.find(c.reason), std::string::npos) << output.out;
    }
    // The stores that decrypt are read beside them.
    const CommandOutput contacts = WithPassword(RunAnalyseCommand, {backup, "4", "--json"}, how.password);
    EXPECT_NE(contacts.out.find("\"deleted\":true"), std::string::npos) << contacts.out;
    EXPECT_EQ(FingerprintFolder(backup), before);
    EXPECT_TRUE(NoFileInScratch());
}

TEST_F(EncryptedBackupReading, AStoreShorterThanItsStatedSizeIsRefusedWithItsReason) {
    TempFolder work;
    BackupEncryption how;
    BackupBuilder builder(work.Sub("b"), ManifestKind::Sqlite);
    const StoredFileInfo sms = builder.AddFile("HomeDomain", kSmsPath, std::string(5000, 'x'));
    builder.Encrypt(how);
    builder.Finish();
    fs::resize_file(sms.storedPath, 4096);  // whole blocks, but fewer than the 5,000 bytes stated

    const CommandOutput output = WithPassword(RunAnalyseCommand, {builder.folder(), "5", "--json"}, how.password);
    EXPECT_EQ(output.code, 0) << output.err;
    EXPECT_NE(output.out.find("fewer than its stated size"), std::string::npos) << output.out;
    EXPECT_TRUE(NoFileInScratch());
}

}  // namespace
