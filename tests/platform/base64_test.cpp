#include "platform/base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, MatchesTheStandardVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff", 2), "AP8="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(platform::Base64Encode(plain), encoded);
        const auto decoded = platform::Base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

TEST(Base64, DecodingSkipsWhiteSpaceAndRejectsStrayCharacters) {
    const auto spaced = platform::Base64Decode(" Zm9v\n\tYmFy ");
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ(std::string(spaced->begin(), spaced->end()), "foobar");
    EXPECT_FALSE(platform::Base64Decode("Zm9v!").has_value());
    EXPECT_FALSE(platform::Base64Decode("Zg==Zg").has_value());  // data after padding
}

}  // namespace
