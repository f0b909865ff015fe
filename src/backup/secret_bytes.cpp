#include "backup/secret_bytes.h"

#include <openssl/crypto.h>

void WipeBytes(void* data, size_t size) {
    if (data && size) OPENSSL_cleanse(data, size);
}

void SecretBytes::Wipe() {
    WipeBytes(bytes_.data(), bytes_.size());
    bytes_.clear();
}
