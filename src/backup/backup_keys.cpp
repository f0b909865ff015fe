#include "backup/backup_keys.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <future>
#include <mutex>

#include "backup/backup_cipher.h"
#include "backup/keybag.h"
#include "backup/plist_reader.h"
#include "platform/path_util.h"

namespace {

using Clock = std::chrono::steady_clock;

// Below this many rounds a step is quick enough to run without progress.
constexpr uint32_t kRoundsWorthProgress = 200'000;
constexpr uint32_t kCalibrationRounds = 20'000;

UnlockResult Failed(UnlockStatus status, std::string problem) {
    UnlockResult result;
    result.status = status;
    result.problem = std::move(problem);
    return result;
}

// One PBKDF2 step. libcrypto gives no progress of its own: a short run
// measures the machine's pace, and while the real run works on a second
// thread the elapsed share of the expected time is reported.
bool DeriveStep(bool sha256, const SecretBytes& secret, const std::vector<uint8_t>& salt, uint32_t rounds,
                SecretBytes& key, const UnlockProgress& progress, int fromPercent, int toPercent) {
    auto run = [&](uint32_t n, SecretBytes& out) {
        return sha256 ? Pbkdf2Sha256(secret, salt.data(), salt.size(), n, out)
                      : Pbkdf2Sha1(secret, salt.data(), salt.size(), n, out);
    };
    if (!progress || rounds < kRoundsWorthProgress) {
        const bool derived = run(rounds, key);
        if (progress) progress(toPercent);
        return derived;
    }
    SecretBytes probe;
    const Clock::time_point calibrationStart = Clock::now();
    if (!run(kCalibrationRounds, probe)) return false;
    const double secondsPerRound =
        std::chrono::duration<double>(Clock::now() - calibrationStart).count() / kCalibrationRounds;
    const double expected = secondsPerRound * rounds;

    std::future<bool> derived = std::async(std::launch::async, [&] { return run(rounds, key); });
    const Clock::time_point start = Clock::now();
    while (derived.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        const double share = std::chrono::duration<double>(Clock::now() - start).count() / expected;
        const int span = toPercent - fromPercent;
        progress(fromPercent + std::min(span - 1, static_cast<int>(share * span)));
    }
    progress(toPercent);
    return derived.get();
}

// Keys are kept by the folder's real path: "b", "b/" and "./b" are one backup.
std::string FolderKey(const std::string& backupFolder) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(backupFolder, error);
    return error ? backupFolder : real.string();
}

std::mutex gKeptMutex;
// Destroyed at exit, which wipes whatever keys are still kept.
std::map<std::string, std::shared_ptr<const BackupKeys>>& Kept() {
    static std::map<std::string, std::shared_ptr<const BackupKeys>> kept;
    return kept;
}

uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

UnlockResult BackupKeys::Unlock(const std::string& backupFolder, const SecretBytes& password,
                                const UnlockProgress& progress) {
    std::string content;
    if (!platform::ReadWholeFile(platform::JoinPath(backupFolder, "Manifest.plist"), content) || content.empty())
        return Failed(UnlockStatus::kNoKeybag, "Manifest.plist is missing or empty");
    PlistValue plist;
    try {
        plist = ReadPlist(content.data(), content.size());
    } catch (const std::exception& error) {
        return Failed(UnlockStatus::kNoKeybag, std::string("Manifest.plist cannot be read: ") + error.what());
    }
    return Unlock(plist, password, progress);
}

UnlockResult BackupKeys::Unlock(const PlistValue& manifestPlist, const SecretBytes& password,
                                const UnlockProgress& progress) {
    const PlistValue* encrypted = manifestPlist.find("IsEncrypted");
    if (!encrypted || !encrypted->is(PlistValue::Kind::Boolean) || !encrypted->boolean())
        return Failed(UnlockStatus::kNotEncrypted, "the backup is not encrypted");
    const PlistValue* bagValue = manifestPlist.find("BackupKeyBag");
    if (!bagValue || !bagValue->is(PlistValue::Kind::Data))
        return Failed(UnlockStatus::kNoKeybag, "Manifest.plist holds no keybag");
    Keybag bag;
    std::string problem;
    const PlistValue::Data& bagBytes = bagValue->data();
    if (!ParseKeybag(bagBytes.data(), bagBytes.size(), bag, problem))
        return Failed(UnlockStatus::kDamagedKeybag, problem);

    // iOS 10.2 and later: the password goes through SHA-256 rounds first.
    SecretBytes passwordKey;
    if (bag.twoStep) {
        SecretBytes first;
        if (!DeriveStep(true, password, bag.passwordSalt, bag.passwordIterations, first, progress, 0, 95) ||
            !DeriveStep(false, first, bag.salt, bag.iterations, passwordKey, progress, 95, 100))
            return Failed(UnlockStatus::kDamagedKeybag, "the password key cannot be derived");
    } else if (!DeriveStep(false, password, bag.salt, bag.iterations, passwordKey, progress, 0, 100)) {
        return Failed(UnlockStatus::kDamagedKeybag, "the password key cannot be derived");
    }

    auto keys = std::make_shared<BackupKeys>();
    size_t wrapped = 0;
    for (const KeybagClassKey& entry : bag.classKeys) {
        if (!entry.WrappedByPassword() || entry.wrappedKey.empty()) continue;
        ++wrapped;
        SecretBytes classKey;
        // A key that does not unwrap leaves its class unreadable; when none
        // does, the password is wrong.
        if (AesUnwrap(passwordKey, entry.wrappedKey.data(), entry.wrappedKey.size(), classKey))
            keys->classKeys_[entry.protectionClass] = std::move(classKey);
    }
    if (wrapped == 0) return Failed(UnlockStatus::kDamagedKeybag, "the keybag holds no key wrapped with the password");
    if (keys->classKeys_.empty()) return Failed(UnlockStatus::kWrongPassword, "wrong password");

    if (const PlistValue* manifestKey = manifestPlist.find("ManifestKey")) {
        if (!manifestKey->is(PlistValue::Kind::Data) ||
            !keys->FileKey(manifestKey->data().data(), manifestKey->data().size(), keys->manifestKey_, problem))
            return Failed(UnlockStatus::kDamagedKeybag, "the manifest key cannot be unwrapped: " + problem);
    }
    UnlockResult result;
    result.status = UnlockStatus::kUnlocked;
    result.keys = std::move(keys);
    return result;
}

bool BackupKeys::FileKey(const uint8_t* archivedKey, size_t size, SecretBytes& key, std::string& problem) const {
    if (!archivedKey || size < 4) {
        problem = "the key is shorter than its class";
        return false;
    }
    return FileKey(LittleEndian32(archivedKey), archivedKey + 4, size - 4, key, problem);
}

bool BackupKeys::FileKey(uint32_t protectionClass, const uint8_t* wrapped, size_t size, SecretBytes& key,
                         std::string& problem) const {
    const auto classKey = classKeys_.find(protectionClass);
    if (classKey == classKeys_.end()) {
        problem = "no key of protection class " + std::to_string(protectionClass);
        return false;
    }
    if (!AesUnwrap(classKey->second, wrapped, size, key)) {
        problem = "the key of protection class " + std::to_string(protectionClass) + " does not unwrap";
        return false;
    }
    return true;
}

std::shared_ptr<const BackupKeys> KeptBackupKeys(const std::string& backupFolder) {
    const std::string key = FolderKey(backupFolder);
    std::lock_guard<std::mutex> lock(gKeptMutex);
    const auto found = Kept().find(key);
    return found == Kept().end() ? nullptr : found->second;
}

void KeepBackupKeys(const std::string& backupFolder, std::shared_ptr<const BackupKeys> keys) {
    const std::string key = FolderKey(backupFolder);
    std::lock_guard<std::mutex> lock(gKeptMutex);
    Kept()[key] = std::move(keys);
}

void ForgetBackupKeys(const std::string& backupFolder) {
    const std::string key = FolderKey(backupFolder);
    std::shared_ptr<const BackupKeys> dropped;  // wiped outside the lock
    std::lock_guard<std::mutex> lock(gKeptMutex);
    const auto found = Kept().find(key);
    if (found == Kept().end()) return;
    dropped = std::move(found->second);
    Kept().erase(found);
}

void ForgetAllBackupKeys() {
    std::lock_guard<std::mutex> lock(gKeptMutex);
    Kept().clear();
}
