#include "backup/backup_cipher.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kBlock = 16;
constexpr size_t kChunk = 4 << 20;  // a multiple of the block size

bool Pbkdf2(const SecretBytes& secret, const uint8_t* salt, size_t saltSize, uint32_t rounds, const EVP_MD* digest,
            SecretBytes& key) {
    key = SecretBytes(kKeyBytes);
    if (rounds == 0 || saltSize > INT32_MAX || secret.size() > INT32_MAX || rounds > INT32_MAX) return false;
    static const uint8_t kNoByte = 0;
    const char* password = secret.empty() ? reinterpret_cast<const char*>(&kNoByte)
                                          : reinterpret_cast<const char*>(secret.data());
    return PKCS5_PBKDF2_HMAC(password, static_cast<int>(secret.size()), salt ? salt : &kNoByte,
                             static_cast<int>(saltSize), static_cast<int>(rounds), digest,
                             static_cast<int>(kKeyBytes), key.data()) == 1;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct FileCloser {
    int fd = -1;
    ~FileCloser() {
        if (fd >= 0) close(fd);
    }
};

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Fills `buffer` as far as the file allows; the count read, or -1.
ssize_t ReadFull(int fd, uint8_t* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, buffer + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The length of a valid PKCS#7 padding ending `block`, else 0.
size_t PaddingLength(const uint8_t* block) {
    const uint8_t pad = block[kBlock - 1];
    if (pad == 0 || pad > kBlock) return 0;
    for (size_t i = kBlock - pad; i < kBlock; ++i)
        if (block[i] != pad) return 0;
    return pad;
}

}  // namespace

bool Pbkdf2Sha256(const SecretBytes& secret, const uint8_t* salt, size_t saltSize, uint32_t rounds,
                  SecretBytes& key) {
    return Pbkdf2(secret, salt, saltSize, rounds, EVP_sha256(), key);
}

bool Pbkdf2Sha1(const SecretBytes& secret, const uint8_t* salt, size_t saltSize, uint32_t rounds,
                SecretBytes& key) {
    return Pbkdf2(secret, salt, saltSize, rounds, EVP_sha1(), key);
}

bool AesUnwrap(const SecretBytes& wrappingKey, const uint8_t* wrapped, size_t wrappedSize, SecretBytes& key) {
    key = SecretBytes();
    if (wrappingKey.size() != kKeyBytes || !wrapped || wrappedSize < 24 || wrappedSize > 520 || wrappedSize % 8 != 0)
        return false;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return false;
    EVP_CIPHER_CTX_set_flags(context.get(), EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_wrap(), nullptr, wrappingKey.data(), nullptr) != 1)
        return false;
    SecretBytes unwrapped(wrappedSize);  // room for the cipher's worst case
    int length = 0;
    if (EVP_DecryptUpdate(context.get(), unwrapped.data(), &length, wrapped, static_cast<int>(wrappedSize)) != 1 ||
        length != static_cast<int>(wrappedSize - 8))
        return false;
    key = SecretBytes(unwrapped.data(), static_cast<size_t>(length));
    return true;
}

bool DecryptFile(const std::string& source, const std::string& target, const SecretBytes& key, PlainSize size,
                 std::string& problem) {
    if (key.size() != kKeyBytes) {
        problem = "the file's key is not 32 bytes";
        return false;
    }
    FileCloser in{open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat info {};
    if (in.fd < 0 || fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "cannot read " + source + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    const uint64_t cipherBytes = static_cast<uint64_t>(info.st_size);
    if (cipherBytes % kBlock != 0) {
        problem = "the stored file is not a whole number of cipher blocks";
        return false;
    }
    if (size.bytes >= 0 && cipherBytes < static_cast<uint64_t>(size.bytes)) {
        problem = "the stored file holds " + std::to_string(cipherBytes) + " bytes, fewer than its stated size " +
                  std::to_string(size.bytes);
        return false;
    }

    FileCloser out{open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (out.fd < 0) {
        problem = "cannot create " + target + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](std::string reason) {
        problem = std::move(reason);
        close(out.fd);
        out.fd = -1;
        unlink(target.c_str());
        return false;
    };

    CipherContext context(EVP_CIPHER_CTX_new());
    static const uint8_t kZeroIv[kBlock] = {};
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), kZeroIv) != 1)
        return fail("the cipher cannot be set up");
    EVP_CIPHER_CTX_set_padding(context.get(), 0);

    // Plaintext is written once it is known to be kept: up to the stated
    // size, or, without one, all but the last block, whose padding is
    // looked at when the file ends.
    const uint64_t keep = size.bytes >= 0 ? static_cast<uint64_t>(size.bytes) : cipherBytes;
    std::vector<uint8_t> buffer(kChunk);
    uint8_t lastBlock[kBlock];
    bool haveLastBlock = false;
    uint64_t decrypted = 0, written = 0;
    for (;;) {
        const ssize_t got = ReadFull(in.fd, buffer.data(), buffer.size());
        if (got < 0) return fail("cannot read " + source + ": " + std::strerror(errno));
        if (got == 0) break;
        if (got % kBlock != 0) return fail("the stored file changed while it was read");
        int length = 0;
        if (EVP_DecryptUpdate(context.get(), buffer.data(), &length, buffer.data(), static_cast<int>(got)) != 1 ||
            length != got)
            return fail("the cipher failed");
        decrypted += static_cast<uint64_t>(got);
        size_t usable = static_cast<size_t>(got);
        if (size.bytes < 0) {
            // Hold the newest block back; write the one held before.
            if (haveLastBlock && !WriteAll(out.fd, lastBlock, kBlock))
                return fail("cannot write " + target + ": " + std::strerror(errno));
            written += haveLastBlock ? kBlock : 0;
            std::memcpy(lastBlock, buffer.data() + usable - kBlock, kBlock);
            haveLastBlock = true;
            usable -= kBlock;
        }
        const uint64_t room = keep > written ? keep - written : 0;
        const size_t now = static_cast<size_t>(std::min<uint64_t>(room, usable));
        if (!WriteAll(out.fd, buffer.data(), now)) return fail("cannot write " + target + ": " + std::strerror(errno));
        written += now;
    }
    if (decrypted != cipherBytes) return fail("the stored file changed while it was read");
    if (haveLastBlock) {
        const size_t kept = kBlock - PaddingLength(lastBlock);
        if (!WriteAll(out.fd, lastBlock, kept)) return fail("cannot write " + target + ": " + std::strerror(errno));
    }
    if (close(out.fd) != 0) {
        out.fd = -1;
        return fail("cannot write " + target + ": " + std::strerror(errno));
    }
    out.fd = -1;
    return true;
}
