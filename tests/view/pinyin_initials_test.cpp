#include <gtest/gtest.h>

#include <string>

#include "view/pinyin_initials.h"

namespace {

// The checked-in table as the program compiles it.
constexpr char kTable[] =
#include "view/pinyin_initials_table.inc"
    ;

struct Reading {
    char32_t c;
    char initial;
};

TEST(PinyinInitials, KnownReadings) {
    const Reading cases[] = {
        // Common surnames.
        {U'王', 'w'}, {U'李', 'l'}, {U'张', 'z'}, {U'刘', 'l'}, {U'陈', 'c'}, {U'杨', 'y'}, {U'黄', 'h'},
        {U'赵', 'z'}, {U'吴', 'w'}, {U'周', 'z'}, {U'徐', 'x'}, {U'孙', 's'}, {U'马', 'm'}, {U'朱', 'z'},
        {U'胡', 'h'}, {U'郭', 'g'}, {U'何', 'h'}, {U'高', 'g'}, {U'林', 'l'}, {U'罗', 'l'}, {U'郑', 'z'},
        {U'梁', 'l'}, {U'谢', 'x'}, {U'宋', 's'}, {U'唐', 't'}, {U'许', 'x'}, {U'韩', 'h'}, {U'冯', 'f'},
        {U'邓', 'd'}, {U'曹', 'c'}, {U'欧', 'o'}, {U'艾', 'a'}, {U'彭', 'p'}, {U'蒋', 'j'}, {U'任', 'r'},
        {U'鄂', 'e'}, {U'贝', 'b'}, {U'康', 'k'}, {U'年', 'n'}, {U'钱', 'q'},
        // Traditional forms read as their simplified ones.
        {U'陳', 'c'}, {U'張', 'z'}, {U'劉', 'l'}, {U'鄭', 'z'},
        // The first eleven ideographs.
        {0x4E00, 'y'}, {0x4E01, 'd'}, {0x4E02, 'k'}, {0x4E03, 'q'}, {0x4E04, 's'}, {0x4E05, 'x'},
        {0x4E06, 'n'}, {0x4E07, 'w'}, {0x4E08, 'z'}, {0x4E09, 's'}, {0x4E0A, 's'},
        // The last one, 龥 yu.
        {0x9FA5, 'y'},
        // Just outside the range, and no ideographs at all.
        {0x4DFF, 0}, {0x9FA6, 0}, {0x3400, 0}, {0xF900, 0}, {0x20000, 0},
        {U'A', 0}, {U'a', 0}, {U'0', 0}, {U'9', 0}, {0, 0},
    };
    for (const Reading& r : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned long>(r.c));
        EXPECT_EQ(PinyinInitial(r.c), r.initial);
    }
}

TEST(PinyinInitials, OneLetterForEveryIdeograph) {
    ASSERT_EQ(sizeof kTable - 1, 20902u);
    testing::Message wrong;
    for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
        const char letter = kTable[c - 0x4E00];
        if (letter < 'a' || letter > 'z' || PinyinInitial(c) != letter)
            wrong << std::hex << "U+" << static_cast<unsigned long>(c) << " ";
    }
    EXPECT_EQ(wrong.GetString(), "");
}

struct NameCase {
    const wchar_t* name;
    int letter;
    bool counted;
};

TEST(PinyinInitials, NameIsIndexedByItsFirstCharacter) {
    const std::wstring not_a_character(1, static_cast<wchar_t>(-1));
    const NameCase cases[] = {
        {L"", 0, false},
        {L"Anna", 0, false},
        {L"9527", 0, false},
        {L"Zoe 王", 0, false},
        {L"王小明", 'w' - 'a', true},
        {L"张", 'z' - 'a', true},
        // Filed under a: letter 0 as for an uncounted name, but counted.
        {L"艾米", 0, true},
        {L"\u4DFF\u738B", 0, false},
        {not_a_character.c_str(), 0, false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "name #" << (&c - cases));
        const NameInitial initial = NameInitialOf(c.name);
        EXPECT_EQ(initial.letter, c.letter);
        EXPECT_EQ(initial.counted, c.counted);
    }
}

}  // namespace
