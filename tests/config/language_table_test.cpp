#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "config/keyed_lines.h"
#include "config/language_table.h"
#include "config/utf16_text.h"

namespace {

struct LineCase {
    const wchar_t* line;
    const wchar_t* key;    // null: the line gives no entry
    const wchar_t* value;
};

TEST(KeyedLines, LineRules) {
    const LineCase cases[] = {
        {L"Scanning: Scanning...", L"scanning:", L"Scanning..."},
        {L"MiXeD:value", L"mixed:", L"value"},
        {L"Key:\t  padded value \t", L"key:", L"padded value"},
        {L"Key:", L"key:", L""},
        {L"Key: a: b", L"key:", L"a: b"},
        {L"// Key: a note", nullptr, nullptr},
        {L"Web: http://tarvenix.example/help", L"web:", L"http://tarvenix.example/help"},
        {L"Web: http://tarvenix.example // the help page", L"web:", L"http://tarvenix.example"},
        {L"Web: http://tarvenix.example\t// the help page", L"web:", L"http://tarvenix.example"},
        {L"Path: a//b", L"path:", L"a//b"},
        {L"Key: value //", L"key:", L"value"},
        {L"Note //Key: hidden", nullptr, nullptr},
        {L"no colon here", nullptr, nullptr},
        {L": starts with a colon", nullptr, nullptr},
        {L"", nullptr, nullptr},
        {L"\t", nullptr, nullptr},
        {L"QQ/TM: QQ/TIM", L"qq/tm:", L"QQ/TIM"},
        {L"Page: \u00A0pages", L"page:", L"\u00A0pages"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.line));
        const std::vector<KeyedLine> entries = ParseKeyedLines(c.line);
        if (!c.key) {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].key, c.key);
        EXPECT_EQ(entries[0].value, c.value);
    }
}

TEST(KeyedLines, CrLfAndBareLfFilesGiveTheSameEntries) {
    const std::vector<KeyedLine> crlf = ParseKeyedLines(L"A: 1\r\n\r\n// c\r\nB: 2\r\nC: 3");
    const std::vector<KeyedLine> lf = ParseKeyedLines(L"A: 1\n\n// c\nB: 2\nC: 3\n");
    ASSERT_EQ(crlf.size(), 3u);
    ASSERT_EQ(lf.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(crlf[i].key, lf[i].key);
        EXPECT_EQ(crlf[i].value, lf[i].value);
    }
    EXPECT_EQ(crlf[2].value, L"3");
}

TEST(Utf16Text, TheFirstUnitIsSkippedWhateverItHolds) {
    // 'A' where the byte-order mark belongs is dropped like a mark.
    EXPECT_EQ(DecodeUtf16LeSkippingBom(std::string("A\0K\0:\0", 6)), L"K:");
    EXPECT_EQ(DecodeUtf16LeSkippingBom(std::string("\xFF\xFE", 2)), L"");
    EXPECT_EQ(DecodeUtf16LeSkippingBom(""), L"");
    // An odd last byte is no unit.
    EXPECT_EQ(DecodeUtf16LeSkippingBom(std::string("\xFF\xFEx\0y", 5)), L"x");
}

TEST(Utf16Text, SurrogatePairsJoinAndLoneHalvesBecomeReplacements) {
    const std::wstring text = L"a\U0001F600b中";
    const std::string bytes = EncodeUtf16LeWithBom(text);
    EXPECT_EQ(bytes.size(), 2u + 2u * 5u);  // mark, a, two halves, b, 中
    EXPECT_EQ(DecodeUtf16LeSkippingBom(bytes), text);
    // A high half followed by no low half, and a low half alone.
    EXPECT_EQ(DecodeUtf16LeSkippingBom(std::string("\xFF\xFE\x3D\xD8x\0\x00\xDC", 8)), L"\uFFFDx\uFFFD");
}

TEST(LanguageTable, IsEmptyBeforeTheFirstLoad) {
    LanguageTable table;
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.Text(L"Scanning"), L"");
    table.Merge({});
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.Text(L"Scanning"), L"");
}

TEST(LanguageTable, KeysMatchWithOrWithoutColonAndIgnoringCase) {
    LanguageTable table;
    table.Merge(ParseKeyedLines(L"Scanning: Scanning...\r\nOK: OK\r\n"));
    for (const wchar_t* key : {L"Scanning", L"Scanning:", L"scanning", L"SCANNING:"}) {
        SCOPED_TRACE(platform::WideToUtf8(key));
        EXPECT_EQ(table.Text(key), L"Scanning...");
        EXPECT_TRUE(table.Has(key));
    }
    EXPECT_EQ(table.Text(L"Ok"), L"OK");
    EXPECT_EQ(table.Text(L""), L"");
    EXPECT_EQ(table.Text(L":"), L"");
    EXPECT_EQ(table.Text(L"Scan"), L"");
    EXPECT_FALSE(table.Has(L"Scan"));
}

TEST(LanguageTable, ALaterLineReplacesTheValueInItsPlace) {
    LanguageTable table;
    table.Merge(ParseKeyedLines(L"First: 1\r\nTitle: old\r\nLast: 3\r\ntitle: new\r\n"));
    EXPECT_EQ(table.Text(L"Title"), L"new");
    EXPECT_EQ(table.KeysInFirstSeenOrder(), (std::vector<std::wstring>{L"first:", L"title:", L"last:"}));
}

TEST(LanguageTable, AReloadKeepsTheEntriesTheNewFilesDoNotMention) {
    LanguageTable table;
    table.Merge(ParseKeyedLines(L"Hello: 你好\r\nOnlyCn: 中文\r\n"));
    table.Merge(ParseKeyedLines(L"Hello: Hello\r\nOnlyEn: English\r\n"));
    EXPECT_EQ(table.Text(L"Hello"), L"Hello");
    EXPECT_EQ(table.Text(L"OnlyCn"), L"中文");
    EXPECT_EQ(table.Text(L"OnlyEn"), L"English");
    EXPECT_EQ(table.Size(), 3u);
}

}  // namespace
