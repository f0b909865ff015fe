#include "backup/keybag.h"

#include <cstring>

namespace {

constexpr size_t kMostKeybagBytes = 1 << 20;
constexpr size_t kMostClassKeys = 64;

bool TagIs(const uint8_t* tag, const char (&name)[5]) { return std::memcmp(tag, name, 4) == 0; }

uint32_t ReadBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// A number entry: 1 to 8 big-endian bytes whose value fits 32 bits.
bool ReadNumber(const uint8_t* value, uint32_t length, uint32_t& number) {
    if (length == 0 || length > 8) return false;
    uint64_t result = 0;
    for (uint32_t i = 0; i < length; ++i) result = (result << 8) | value[i];
    if (result > UINT32_MAX) return false;
    number = static_cast<uint32_t>(result);
    return true;
}

std::string TagText(const uint8_t* tag) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += (tag[i] >= 0x20 && tag[i] < 0x7f) ? static_cast<char>(tag[i]) : '?';
    return text;
}

bool Fail(std::string& problem, std::string reason) {
    problem = std::move(reason);
    return false;
}

}  // namespace

const KeybagClassKey* Keybag::ClassKey(uint32_t protectionClass) const {
    for (const KeybagClassKey& key : classKeys)
        if (key.protectionClass == protectionClass) return &key;
    return nullptr;
}

bool ParseKeybag(const uint8_t* data, size_t size, Keybag& keybag, std::string& problem) {
    keybag = Keybag{};
    if (!data || size == 0) return Fail(problem, "the keybag is empty");
    if (size > kMostKeybagBytes) return Fail(problem, "the keybag is larger than any backup's");
    bool haveSalt = false, haveIterations = false, haveDpic = false;
    KeybagClassKey* current = nullptr;  // null while the bag's own entries are read
    size_t at = 0;
    while (at < size) {
        if (size - at < 8) return Fail(problem, "the keybag ends inside an entry header");
        const uint8_t* tag = data + at;
        const uint32_t length = ReadBigEndian32(data + at + 4);
        at += 8;
        if (length > size - at)
            return Fail(problem, "the keybag's " + TagText(tag) + " entry runs past its end");
        const uint8_t* value = data + at;
        at += length;

        if (TagIs(tag, "UUID")) {
            std::vector<uint8_t> uuid(value, value + length);
            if (keybag.uuid.empty() && !current && keybag.classKeys.empty()) {
                keybag.uuid = std::move(uuid);
                if (keybag.uuid.empty()) return Fail(problem, "the keybag's UUID is empty");
                continue;
            }
            if (keybag.classKeys.size() == kMostClassKeys) return Fail(problem, "the keybag holds too many class keys");
            keybag.classKeys.emplace_back();
            current = &keybag.classKeys.back();
            current->uuid = std::move(uuid);
            continue;
        }

        const bool number = TagIs(tag, "VERS") || TagIs(tag, "TYPE") || TagIs(tag, "WRAP") ||
                            TagIs(tag, "ITER") || TagIs(tag, "DPWT") || TagIs(tag, "DPIC") ||
                            TagIs(tag, "CLAS") || TagIs(tag, "KTYP");
        uint32_t n = 0;
        if (number && !ReadNumber(value, length, n))
            return Fail(problem, "the keybag's " + TagText(tag) + " is no number");

        if (current) {
            if (TagIs(tag, "CLAS")) current->protectionClass = n;
            else if (TagIs(tag, "WRAP")) current->wrap = n;
            else if (TagIs(tag, "KTYP")) current->keyType = n;
            else if (TagIs(tag, "WPKY")) current->wrappedKey.assign(value, value + length);
            // PBKY (a public key) and tags of later releases are not needed.
            continue;
        }
        if (TagIs(tag, "VERS")) keybag.version = n;
        else if (TagIs(tag, "TYPE")) keybag.type = n;
        else if (TagIs(tag, "WRAP")) keybag.wrap = n;
        else if (TagIs(tag, "ITER")) { keybag.iterations = n; haveIterations = true; }
        else if (TagIs(tag, "DPWT")) keybag.passwordWrap = n;
        else if (TagIs(tag, "DPIC")) { keybag.passwordIterations = n; haveDpic = true; }
        else if (TagIs(tag, "SALT")) { keybag.salt.assign(value, value + length); haveSalt = true; }
        else if (TagIs(tag, "DPSL")) { keybag.passwordSalt.assign(value, value + length); keybag.twoStep = true; }
    }

    if (!haveSalt || keybag.salt.empty()) return Fail(problem, "the keybag has no salt");
    if (!haveIterations || keybag.iterations == 0 || keybag.iterations > kMostKeybagRounds)
        return Fail(problem, "the keybag's round count is missing or out of range");
    if (keybag.twoStep != haveDpic) return Fail(problem, "the keybag has only one of DPSL and DPIC");
    if (keybag.twoStep && (keybag.passwordSalt.empty() || keybag.passwordIterations == 0 ||
                           keybag.passwordIterations > kMostKeybagRounds))
        return Fail(problem, "the keybag's password salt or round count is missing or out of range");
    if (keybag.classKeys.empty()) return Fail(problem, "the keybag holds no class key");
    return true;
}
