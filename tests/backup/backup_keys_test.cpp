// Unlocking an encrypted backup: the keybag read, the password key derived,
// the class and manifest keys unwrapped; and the decryption of one file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "backup/backup_cipher.h"
#include "backup/backup_keys.h"
#include "backup/keybag.h"
#include "backup/manifest_index.h"
#include "backup/plist_reader.h"
#include "backup_builder.h"
#include "platform/path_util.h"
#include "plist_writer.h"
#include "temp_folder.h"

namespace {

std::string ReadText(const std::string& path) {
    std::string text;
    platform::ReadWholeFile(path, text);
    return text;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

SecretBytes Password(const std::string& text) { return SecretBytes::FromText(text); }

// A backup of one file, encrypted as `how` says.
std::string EncryptedBackup(const TempFolder& root, const BackupEncryption& how) {
    BackupBuilder builder(root.Sub("backup"), ManifestKind::Sqlite);
    builder.AddFile("HomeDomain", "Library/SMS/sms.db", "not really a database");
    builder.Encrypt(how);
    builder.Finish();
    return builder.folder();
}

PlistValue::Data Bytes(const std::string& text) { return PlistValue::Data(text.begin(), text.end()); }

TEST(BackupKeys, UnlockSaysWhyItFails) {
    TempFolder root;
    const BackupEncryption how;
    const std::string backup = EncryptedBackup(root, how);
    const std::string plistPath = platform::JoinPath(backup, "Manifest.plist");
    const std::string original = ReadText(plistPath);
    const PlistValue plist = ReadPlist(original.data(), original.size());
    const PlistValue::Data& bag = plist.find("BackupKeyBag")->data();

    // Each case rewrites one entry of Manifest.plist (or all of it).
    struct Case {
        const char* name;
        std::string password;
        std::function<std::string()> manifestPlist;
        UnlockStatus status;
    };
    auto with = [&](const char* key, std::optional<PlistValue> value) {
        return [&plist, key, value] {
            PlistValue::Dictionary copy = plist.dictionary();
            if (value) copy[key] = *value; else copy.erase(key);
            return WriteBinaryPlist(PlistValue(std::move(copy)));
        };
    };
    PlistValue::Data spoiltManifestKey = plist.find("ManifestKey")->data();
    spoiltManifestKey[12] ^= 1;
    std::string garbage(300, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 11);
    const Case cases[] = {
        {"right password", how.password, [&] { return original; }, UnlockStatus::kUnlocked},
        {"wrong password", how.password + "!", [&] { return original; }, UnlockStatus::kWrongPassword},
        {"empty password", "", [&] { return original; }, UnlockStatus::kWrongPassword},
        {"keybag cut in half", how.password,
         with("BackupKeyBag", PlistValue(PlistValue::Data(bag.begin(), bag.begin() + bag.size() / 2))),
         UnlockStatus::kDamagedKeybag},
        {"keybag of garbage", how.password, with("BackupKeyBag", PlistValue(Bytes(garbage))),
         UnlockStatus::kDamagedKeybag},
        {"no keybag", how.password, with("BackupKeyBag", std::nullopt), UnlockStatus::kNoKeybag},
        {"keybag of the wrong kind", how.password, with("BackupKeyBag", PlistValue("text")), UnlockStatus::kNoKeybag},
        {"manifest key spoilt", how.password, with("ManifestKey", PlistValue(spoiltManifestKey)),
         UnlockStatus::kDamagedKeybag},
        {"not encrypted", how.password, with("IsEncrypted", PlistValue(false)), UnlockStatus::kNotEncrypted},
        {"Manifest.plist of garbage", how.password, [&] { return garbage; }, UnlockStatus::kNoKeybag},
        {"Manifest.plist empty", how.password, [] { return std::string(); }, UnlockStatus::kNoKeybag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(plistPath, c.manifestPlist());
        const UnlockResult result = BackupKeys::Unlock(backup, Password(c.password));
        EXPECT_EQ(result.status, c.status) << result.problem;
        EXPECT_EQ(result.keys != nullptr, c.status == UnlockStatus::kUnlocked);
        EXPECT_EQ(result.problem.empty(), c.status == UnlockStatus::kUnlocked) << result.problem;
    }
}

TEST(BackupKeys, ManifestOpensOnlyOnceTheKeysAreKept) {
    TempFolder root;
    const BackupEncryption how;
    const std::string backup = EncryptedBackup(root, how);
    CFileListDB manifest;
    EXPECT_EQ(manifest.Open(backup), 0);
    EXPECT_EQ(manifest.problem(), ManifestProblem::kEncrypted);

    const UnlockResult unlocked = BackupKeys::Unlock(backup, Password(how.password));
    ASSERT_EQ(unlocked.status, UnlockStatus::kUnlocked);
    KeepBackupKeys(backup + "/", unlocked.keys);  // any spelling of the folder
    ASSERT_EQ(manifest.Open(backup), 1);
    RecordList records;
    ASSERT_TRUE(manifest.Lookup("HomeDomain", "sms.db", records));
    ASSERT_EQ(records.size(), 1u);
    std::string problem;
    const std::string readable =
        manifest.ReadablePath(static_cast<const DBITEM_FileList&>(*records[0]).fileId, problem);
    EXPECT_EQ(ReadText(readable), "not really a database") << problem;
    const std::string decryptedFolder = manifest.decryptedFiles()->folder();
    manifest.Close();
    manifest.Open(root.Sub("elsewhere"));  // the copies go with the manifest that made them
    EXPECT_FALSE(platform::PathExists(decryptedFolder));

    ForgetBackupKeys(backup);
    EXPECT_EQ(KeptBackupKeys(backup), nullptr);
    EXPECT_EQ(manifest.Open(backup), 0);
}

// A manifest encrypted without padding ends in its last page's bytes, which
// may look like padding: here the key index's last entry ends in the bytes
// 2, 2 (a key ending in character 2, then row id 2), as a two-byte padding
// would. Whole pages are kept whole.
TEST(BackupKeys, AManifestOfWholePagesKeepsItsLastBytes) {
    TempFolder root;
    BackupBuilder builder(root.Sub("backup"), ManifestKind::Sqlite);
    builder.AddFile("HomeDomain", "Library/SMS/sms.db", "x");
    builder.Finish();
    const std::string manifestPath = platform::JoinPath(builder.folder(), "Manifest.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(manifestPath.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO Properties (rowid, key, value) VALUES (2, 'k' || char(2), x'00');", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string plain = ReadText(manifestPath);
    ASSERT_EQ(plain.size() % 512, 0u);
    ASSERT_EQ(plain.substr(plain.size() - 2), std::string("\x02\x02")) << "the last bytes should look like padding";

    BackupEncryption how;
    how.manifestPadded = false;
    BackupEncryptor encryptor(how);
    encryptor.EncryptManifest(manifestPath);
    WriteText(platform::JoinPath(builder.folder(), "Manifest.plist"), encryptor.ManifestPlist());
    const UnlockResult unlocked = BackupKeys::Unlock(builder.folder(), Password(how.password));
    ASSERT_EQ(unlocked.status, UnlockStatus::kUnlocked) << unlocked.problem;
    KeepBackupKeys(builder.folder(), unlocked.keys);

    CFileListDB manifest;
    ASSERT_EQ(manifest.Open(builder.folder()), 1);
    EXPECT_EQ(ReadText(platform::JoinPath(manifest.decryptedFiles()->folder(), "Manifest.db")), plain);
    ForgetBackupKeys(builder.folder());
}

// The counts a phone writes: ten million SHA-256 rounds, then ten thousand
// SHA-1 rounds. Progress climbs to 100.
TEST(BackupKeys, RealRoundCountsUnlockWithProgress) {
    TempFolder root;
    BackupEncryption how;
    how.passwordRounds = 10'000'000;
    how.rounds = 10'000;
    const std::string backup = EncryptedBackup(root, how);
    std::vector<int> seen;
    const UnlockResult result =
        BackupKeys::Unlock(backup, Password(how.password), [&seen](int percent) { seen.push_back(percent); });
    ASSERT_EQ(result.status, UnlockStatus::kUnlocked) << result.problem;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
    EXPECT_GT(seen.size(), 2u) << "no progress while the key was derived";
}

TEST(Keybag, DamagedEntriesAreRefusedWithAReason) {
    auto entry = [](const char* tag, const std::string& value) {
        std::string out(tag, 4);
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value.size() >> shift) & 0xff);
        return out + value;
    };
    auto number = [&](const char* tag, uint32_t value) {
        return entry(tag, std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                                      static_cast<char>(value >> 8), static_cast<char>(value)});
    };
    const std::string head = entry("UUID", std::string(16, 'u')) + entry("SALT", std::string(20, 's'));
    const std::string classKey =
        entry("UUID", std::string(16, 'c')) + number("CLAS", 3) + number("WRAP", 2) + entry("WPKY", std::string(40, 'w'));
    struct Case {
        const char* name;
        std::string bytes;
        bool parses;
    };
    const Case cases[] = {
        {"whole", head + number("ITER", 10) + classKey, true},
        {"two-step", head + number("ITER", 10) + number("DPIC", 5) + entry("DPSL", "salt") + classKey, true},
        {"header cut", (head + number("ITER", 10) + classKey).substr(0, 3), false},
        {"value runs past the end", head + number("ITER", 10) + classKey + std::string("WPKY\0\0\1\0", 8), false},
        {"number of nine bytes", head + entry("ITER", std::string(9, '\1')) + classKey, false},
        {"no rounds", head + classKey, false},
        {"zero rounds", head + number("ITER", 0) + classKey, false},
        {"rounds beyond any backup's", head + number("ITER", 4'000'000'000u) + classKey, false},
        {"DPIC without DPSL", head + number("ITER", 10) + number("DPIC", 5) + classKey, false},
        {"no class key", head + number("ITER", 10), false},
        {"no salt", entry("UUID", "u") + number("ITER", 10) + classKey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keybag bag;
        std::string problem;
        EXPECT_EQ(ParseKeybag(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), bag, problem),
                  c.parses)
            << problem;
        EXPECT_EQ(problem.empty(), c.parses) << problem;
        if (c.parses) {
            ASSERT_EQ(bag.classKeys.size(), 1u);
            EXPECT_EQ(bag.classKeys[0].protectionClass, 3u);
            EXPECT_TRUE(bag.classKeys[0].WrappedByPassword());
        }
    }
}

TEST(DecryptFile, KeepsTheStatedSizeOrCutsThePadding) {
    TempFolder root;
    const std::vector<uint8_t> keyBytes = BackupEncryptor::RandomBytes(32);
    const SecretBytes key(keyBytes.data(), keyBytes.size());
    // Around the reading chunk of 4 MiB, and the sizes padding makes special.
    const size_t chunk = size_t{4} << 20;
    const size_t sizes[] = {0, 1, 15, 16, 17, 4095, chunk - 16, chunk, chunk + 5, 2 * chunk + 31};
    int n = 0;
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string plain(size, '\0');
        for (size_t i = 0; i < size; ++i) plain[i] = static_cast<char>((i * 131) >> 3);
        const std::string source = root.Sub("in" + std::to_string(n));
        WriteText(source, BackupEncryptor::EncryptCbc(keyBytes, plain));
        for (const int64_t stated : {static_cast<int64_t>(size), int64_t{-1}}) {
            const std::string target = root.Sub("out" + std::to_string(n++));
            std::string problem;
            ASSERT_TRUE(DecryptFile(source, target, key, PlainSize{stated}, problem)) << problem;
            EXPECT_EQ(ReadText(target), plain);
        }
    }
}

TEST(DecryptFile, RefusesWhatCannotBeRightAndLeavesNothing) {
    TempFolder root;
    const std::vector<uint8_t> keyBytes = BackupEncryptor::RandomBytes(32);
    const SecretBytes key(keyBytes.data(), keyBytes.size());
    const std::string whole = root.Sub("whole");
    WriteText(whole, BackupEncryptor::EncryptCbc(keyBytes, std::string(100, 'a')));  // 112 bytes
    const std::string ragged = root.Sub("ragged");
    WriteText(ragged, std::string(100, 'a'));
    WriteText(root.Sub("taken"), "someone's file");
    struct Case {
        const char* name;
        std::string source, target;
        int64_t stated;
        const char* said;
    };
    const Case cases[] = {
        {"shorter than stated", whole, root.Sub("t1"), 200, "fewer than its stated size"},
        {"not whole blocks", ragged, root.Sub("t2"), -1, "whole number of cipher blocks"},
        {"no such file", root.Sub("absent"), root.Sub("t3"), -1, "cannot read"},
        {"target taken", whole, root.Sub("taken"), -1, "cannot create"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_FALSE(DecryptFile(c.source, c.target, key, PlainSize{c.stated}, problem));
        EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
    }
    for (const char* t : {"t1", "t2", "t3"}) EXPECT_FALSE(platform::PathExists(root.Sub(t))) << t;
    EXPECT_EQ(ReadText(root.Sub("taken")), "someone's file");
}

}  // namespace
