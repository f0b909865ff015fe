#include "backup_encryptor.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "backup/plist_value.h"
#include "platform/path_util.h"
#include "plist_writer.h"

namespace {

constexpr uint32_t kClassCount = 11;
constexpr uint32_t kManifestClass = 4;

void PutBigEndian32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

void PutEntry(std::string& out, const char* tag, const std::string& value) {
    out.append(tag, 4);
    PutBigEndian32(out, static_cast<uint32_t>(value.size()));
    out += value;
}

void PutNumber(std::string& out, const char* tag, uint32_t value) {
    std::string bytes;
    PutBigEndian32(bytes, value);
    PutEntry(out, tag, bytes);
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<uint8_t> Derive(const std::string& secret, const std::vector<uint8_t>& salt, uint32_t rounds,
                            const EVP_MD* digest) {
    std::vector<uint8_t> key(32);
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(), static_cast<int>(salt.size()),
                          static_cast<int>(rounds), digest, 32, key.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return key;
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::string ReadAll(const std::string& path) {
    std::string contents;
    if (!platform::ReadWholeFile(path, contents)) throw std::runtime_error("cannot read " + path);
    return contents;
}

void WriteAll(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::vector<uint8_t> BackupEncryptor::RandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) throw std::runtime_error("no random bytes");
    return bytes;
}

std::string BackupEncryptor::EncryptCbc(const std::vector<uint8_t>& key, const std::string& plain, bool padded) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    const uint8_t iv[16] = {};
    std::string out(plain.size() + 16, '\0');
    int length = 0, last = 0;
    auto* target = reinterpret_cast<uint8_t*>(out.data());
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), padded ? 1 : 0) != 1 ||
        EVP_EncryptUpdate(context.get(), target, &length, reinterpret_cast<const uint8_t*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), target + length, &last) != 1)
        throw std::runtime_error("AES-CBC encryption failed");
    out.resize(static_cast<size_t>(length + last));
    return out;
}

std::vector<uint8_t> BackupEncryptor::Wrap(const std::vector<uint8_t>& wrappingKey, const std::vector<uint8_t>& key) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    EVP_CIPHER_CTX_set_flags(context.get(), EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    std::vector<uint8_t> wrapped(key.size() + 16);
    int length = 0, last = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_wrap(), nullptr, wrappingKey.data(), nullptr) != 1 ||
        EVP_EncryptUpdate(context.get(), wrapped.data(), &length, key.data(), static_cast<int>(key.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), wrapped.data() + length, &last) != 1)
        throw std::runtime_error("AES key wrap failed");
    wrapped.resize(static_cast<size_t>(length + last));
    return wrapped;
}

BackupEncryptor::BackupEncryptor(BackupEncryption how) : how_(std::move(how)) {
    const std::vector<uint8_t> salt = RandomBytes(20);
    const std::vector<uint8_t> passwordSalt = RandomBytes(20);
    std::string secret = how_.password;
    if (how_.twoStep) secret = Text(Derive(how_.password, passwordSalt, how_.passwordRounds, EVP_sha256()));
    const std::vector<uint8_t> passwordKey = Derive(secret, salt, how_.rounds, EVP_sha1());

    PutNumber(keybag_, "VERS", how_.twoStep ? 4 : 3);
    PutNumber(keybag_, "TYPE", 1);  // a backup keybag
    PutEntry(keybag_, "UUID", Text(RandomBytes(16)));
    PutEntry(keybag_, "HMCK", Text(RandomBytes(40)));
    PutNumber(keybag_, "WRAP", 0);
    PutEntry(keybag_, "SALT", Text(salt));
    PutNumber(keybag_, "ITER", how_.rounds);
    if (how_.twoStep) {
        PutNumber(keybag_, "DPWT", 1);
        PutNumber(keybag_, "DPIC", how_.passwordRounds);
        PutEntry(keybag_, "DPSL", Text(passwordSalt));
    }
    for (uint32_t protectionClass = 1; protectionClass <= kClassCount; ++protectionClass) {
        classKeys_.push_back(RandomBytes(32));
        PutEntry(keybag_, "UUID", Text(RandomBytes(16)));
        PutNumber(keybag_, "CLAS", protectionClass);
        PutNumber(keybag_, "WRAP", 2);  // wrapped with the password key
        PutNumber(keybag_, "KTYP", 0);
        PutEntry(keybag_, "WPKY", Text(Wrap(passwordKey, classKeys_.back())));
    }
    if (how_.encryptManifest) manifestKey_ = RandomBytes(32);
}

std::vector<uint8_t> BackupEncryptor::ArchivedKey(uint32_t protectionClass, const std::vector<uint8_t>& key) const {
    std::vector<uint8_t> archived = {static_cast<uint8_t>(protectionClass), static_cast<uint8_t>(protectionClass >> 8),
                                     static_cast<uint8_t>(protectionClass >> 16),
                                     static_cast<uint8_t>(protectionClass >> 24)};
    const std::vector<uint8_t> wrapped = Wrap(classKeys_.at(protectionClass - 1), key);
    archived.insert(archived.end(), wrapped.begin(), wrapped.end());
    return archived;
}

std::vector<uint8_t> BackupEncryptor::EncryptFile(const std::string& path, const std::string& relativePath) {
    const std::vector<uint8_t> key = RandomBytes(32);
    WriteAll(path, EncryptCbc(key, ReadAll(path)));
    if (how_.withoutKeys.count(relativePath)) return {};
    std::vector<uint8_t> archived = ArchivedKey(how_.protectionClass, key);
    if (how_.damagedKeys.count(relativePath)) archived[10] ^= 0x5a;
    return archived;
}

void BackupEncryptor::EncryptManifest(const std::string& manifestDbPath) {
    if (how_.encryptManifest)
        WriteAll(manifestDbPath, EncryptCbc(manifestKey_, ReadAll(manifestDbPath), how_.manifestPadded));
}

std::string BackupEncryptor::ManifestPlist() const {
    PlistValue::Dictionary root;
    root["BackupKeyBag"] = PlistValue(PlistValue::Data(keybag_.begin(), keybag_.end()));
    if (how_.encryptManifest) root["ManifestKey"] = PlistValue(ArchivedKey(kManifestClass, manifestKey_));
    root["IsEncrypted"] = PlistValue(true);
    root["Version"] = PlistValue(how_.encryptManifest ? "10.0" : "9.1");
    root["WasPasscodeSet"] = PlistValue(true);
    root["Date"] = PlistValue(Plist::Date{1514808000});
    PlistValue::Dictionary lockdown;
    lockdown["ProductVersion"] = PlistValue(how_.encryptManifest ? "11.2" : "9.3.5");
    lockdown["DeviceName"] = PlistValue("Test iPhone");
    root["Lockdown"] = PlistValue(std::move(lockdown));
    return WriteBinaryPlist(PlistValue(std::move(root)));
}
