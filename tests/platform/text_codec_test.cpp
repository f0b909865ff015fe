#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kDuanxinUtf8 = "\xE7\x9F\xAD\xE4\xBF\xA1";  // "短信"
const std::string kDuanxinGbk = "\xB6\xCC\xD0\xC5";
const std::wstring kDuanxinWide = L"\u77ED\u4FE1";

// Every test here leaves the ANSI charset as it found it.
class TextCodecTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SetAnsiCharset(""); }
};

TEST_F(TextCodecTest, GbkRoundTripsChineseText) {
    platform::SetAnsiCharset("GBK");
    EXPECT_EQ(platform::AnsiCharset(), "GBK");
    EXPECT_EQ(platform::Utf8ToAnsi(kDuanxinUtf8), kDuanxinGbk);
    EXPECT_EQ(platform::AnsiToUtf8(kDuanxinGbk), kDuanxinUtf8);
    EXPECT_EQ(platform::AnsiToWide(kDuanxinGbk), kDuanxinWide);
    EXPECT_EQ(platform::WideToAnsi(kDuanxinWide), kDuanxinGbk);
    EXPECT_EQ(platform::AnsiToUtf8("abc" + kDuanxinGbk + "xyz"), "abc" + kDuanxinUtf8 + "xyz");
    EXPECT_EQ(platform::ConvertCharset(kDuanxinUtf8, "UTF-8", "GBK"), kDuanxinGbk);
}

TEST_F(TextCodecTest, BadGbkBytesBecomeReplacementsAndTheRestSurvives) {
    platform::SetAnsiCharset("GBK");
    // 0xFF is no GBK byte; a lead byte alone at the end is cut short.
    EXPECT_EQ(platform::AnsiToWide("\xB6\xCC\xFF" "a"), L"\u77ED\uFFFDa");
    EXPECT_EQ(platform::AnsiToWide("a\xB6"), L"a\uFFFD");
    // GBK has no emoji and no U+FFFD: the character becomes '?'.
    EXPECT_EQ(platform::WideToAnsi(L"a\U0001F600" + kDuanxinWide), "a?" + kDuanxinGbk);
    EXPECT_EQ(platform::Utf8ToAnsi("a\xFF" "b"), "a?b");
}

TEST_F(TextCodecTest, CLocaleMeansUtf8AndEmptyNameRestoresTheLocale) {
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(platform::AnsiCharset(), "UTF-8");
    EXPECT_EQ(platform::AnsiToWide(kDuanxinUtf8), kDuanxinWide);
    platform::SetAnsiCharset("GBK");
    EXPECT_EQ(platform::AnsiCharset(), "GBK");
    platform::SetAnsiCharset("");
    EXPECT_EQ(platform::AnsiCharset(), "UTF-8");
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST_F(TextCodecTest, UnknownCharsetGivesReplacementsNotAnException) {
    EXPECT_EQ(platform::ConvertCharset("ab", "NO-SUCH-CHARSET", "UTF-8"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(platform::ConvertCharset("ab", "UTF-8", "NO-SUCH-CHARSET"), "??");
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::wstring wide;
    bool valid;
};

TEST(Utf8Decoding, ValidAndInvalidSequences) {
    const Utf8Case cases[] = {
        {"ascii", "abc", L"abc", true},
        {"two, three and four bytes", "\xC3\xA9\xE7\x9F\xAD\xF0\x9F\x98\x80", L"\u00E9\u77ED\U0001F600", true},
        {"literal replacement char", "\xEF\xBF\xBD", L"\uFFFD", true},
        {"lone continuation", "a\x80" "b", L"a\uFFFDb", false},
        {"lead at the end", "a\xC3", L"a\uFFFD", false},
        {"three-byte cut short", "\xE4\xB8" "x", L"\uFFFDx", false},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD", false},
        {"overlong three bytes", "\xE0\x80\x80", L"\uFFFD\uFFFD\uFFFD", false},
        {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"invalid lead bytes", "\xFE\xFF", L"\uFFFD\uFFFD", false},
        {"embedded nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3), true},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::Utf8ToWide(c.bytes), c.wide);
        EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.valid);
        if (c.valid) {
            EXPECT_EQ(platform::WideToUtf8(c.wide), c.bytes);
        }
    }
}

TEST(Utf8Encoding, CharactersThatAreNoScalarValuesBecomeReplacements) {
    const std::wstring bad{static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'x'};
    EXPECT_EQ(platform::WideToUtf8(bad), "\xEF\xBF\xBD\xEF\xBF\xBDx");
}

// Every pair of bytes (and every pair followed by a continuation byte):
// decoding never fails, re-encoding always gives valid UTF-8, and valid input
// comes back unchanged.
TEST(Utf8Decoding, AnyBytesRoundTripToValidUtf8) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            for (const std::string tail : {"", "\x80", "\xBF\xBF"}) {
                const std::string bytes = std::string{static_cast<char>(first), static_cast<char>(second)} + tail;
                const std::string again = platform::WideToUtf8(platform::Utf8ToWide(bytes));
                ASSERT_TRUE(platform::IsValidUtf8(again)) << first << ' ' << second;
                if (platform::IsValidUtf8(bytes)) {
                    ASSERT_EQ(again, bytes) << first << ' ' << second;
                }
            }
        }
    }
}

TEST_F(TextCodecTest, ConversionsFromManyThreadsAgree) {
    platform::SetAnsiCharset("GBK");
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (size_t t = 0; t < failures.size(); ++t) {
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 500; ++i) {
                if (platform::AnsiToUtf8(kDuanxinGbk) != kDuanxinUtf8) ++failures[t];
                if (platform::WideToAnsi(kDuanxinWide) != kDuanxinGbk) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int count : failures) EXPECT_EQ(count, 0);
}

}  // namespace
