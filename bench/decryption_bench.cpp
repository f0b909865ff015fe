// Unlocking an encrypted backup at the round counts a phone writes (ten
// million SHA-256 rounds, then ten thousand SHA-1 rounds) beside libcrypto's
// PBKDF2 alone over the same counts: what our reading of the keybag, the
// unwrapping and the progress add to the derivation itself.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>

#include "backup/backup_keys.h"
#include "backup_builder.h"
#include "temp_folder.h"

namespace {

constexpr uint32_t kPasswordRounds = 10'000'000;
constexpr uint32_t kRounds = 10'000;

const std::string& RealCountBackup() {
    static TempFolder root;
    static const std::string folder = [] {
        BackupBuilder builder(root.Sub("backup"), ManifestKind::Sqlite);
        builder.AddFile("HomeDomain", "Library/SMS/sms.db", "x");
        BackupEncryption how;
        how.passwordRounds = kPasswordRounds;
        how.rounds = kRounds;
        builder.Encrypt(how);
        builder.Finish();
        return builder.folder();
    }();
    return folder;
}

void BM_UnlockAtRealRounds(benchmark::State& state) {
    const std::string& folder = RealCountBackup();
    const SecretBytes password = SecretBytes::FromText(BackupEncryption().password);
    int last = 0;
    for (auto _ : state) {
        const UnlockResult result = BackupKeys::Unlock(folder, password, [&last](int percent) { last = percent; });
        if (result.status != UnlockStatus::kUnlocked) state.SkipWithError(result.problem.c_str());
    }
    benchmark::DoNotOptimize(last);
}
BENCHMARK(BM_UnlockAtRealRounds)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Pbkdf2AloneAtRealRounds(benchmark::State& state) {
    const std::string password = BackupEncryption().password;
    const unsigned char salt[20] = {1, 2, 3};
    unsigned char first[32], key[32];
    for (auto _ : state) {
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, sizeof salt, kPasswordRounds,
                          EVP_sha256(), sizeof first, first);
        PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(first), sizeof first, salt, sizeof salt, kRounds, EVP_sha1(),
                          sizeof key, key);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_Pbkdf2AloneAtRealRounds)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
