#include "platform/sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha1, KnownDigests) {
    struct Case {
        std::string message;
        const char* hex;
    } const cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // 56 bytes: the length no longer fits the first padding block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // The stored-file name of the messages database in an older backup.
        {"HomeDomain-Library/SMS/sms.db", "3d0d7e5fb2ce288813306e4d4636395e047a3d28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.size());
        EXPECT_EQ(platform::Sha1Hex(c.message), c.hex);
    }
}

TEST(Sha1, RawDigestMatchesHexAndReadsBinaryInput) {
    const std::string bytes("\x00\xFF\x80\x7F", 4);
    const auto digest = platform::Sha1(bytes.data(), bytes.size());
    const std::string hex = platform::Sha1Hex(bytes);
    ASSERT_EQ(hex.size(), 40u);
    for (size_t i = 0; i < digest.size(); ++i)
        EXPECT_EQ(std::stoi(hex.substr(2 * i, 2), nullptr, 16), digest[i]) << i;
    const auto abc = platform::Sha1("abc", 3);
    EXPECT_EQ(abc[0], 0xA9);
    EXPECT_EQ(abc[19], 0x9D);
}

}  // namespace
