// Bytes that must not outlive their use: a password, a derived key, an
// unwrapped class or file key. The buffer is wiped before it is given back,
// and it is never copied implicitly (a forgotten copy would not be wiped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(size_t size) : bytes_(size) {}
    SecretBytes(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
    // Takes the characters of a password; the caller wipes its own copy.
    static SecretBytes FromText(std::string_view text) {
        return SecretBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    ~SecretBytes() { Wipe(); }
    SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
    SecretBytes& operator=(SecretBytes&& other) noexcept {
        if (this != &other) {
            Wipe();
            bytes_ = std::move(other.bytes_);
            other.bytes_.clear();
        }
        return *this;
    }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    SecretBytes Copy() const { return SecretBytes(data(), size()); }
    // Zeroes every byte and empties the buffer.
    void Wipe();

    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }

private:
    // Never grown: a reallocation would leave the old bytes behind unwiped.
    std::vector<uint8_t> bytes_;
};

// Zeroes `size` bytes at `data` in a way the compiler keeps.
void WipeBytes(void* data, size_t size);
