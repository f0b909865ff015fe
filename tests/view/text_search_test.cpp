#include "view/text_search.h"

#include <gtest/gtest.h>

#include "platform/text_codec.h"

namespace {

// Item texts are searched as UTF-8 by the fast path, names as wide text:
// both must agree on every case.
TEST(TextNeedle, FindsTheFoldedNeedleWhereverItStands) {
    struct Case {
        const wchar_t* needle;
        const wchar_t* text;
        bool found;
    } cases[] = {
        {L"hello", L"hello", true},               // the whole text
        {L"hello", L"say HELLO", true},           // at the end, other case
        {L"Hello", L"hellO there", true},         // at the start
        {L"aab", L"aAaB", true},                  // a false start just before the match
        {L"hello", L"Hh hH hel hello", true},     // starts of both cases interleaved
        {L"hello", L"hell", false},               // longer than the text
        {L"hello", L"", false},
        {L"5c", L"room 5C", true},                // no letter first
        {L"été", L"ÉTÉ", false},                  // beyond ASCII: only itself
        {L"été x", L"un été X", true},
        {L"见面", L"明天见面吧", true},
        {L"call me", L"Call\nme", false},
    };
    for (const Case& c : cases) {
        const TextNeedle needle(c.needle);
        const std::wstring text = c.text;
        EXPECT_EQ(needle.FoundIn(text), c.found) << platform::WideToUtf8(text);
        EXPECT_EQ(needle.FoundIn(platform::WideToUtf8(text)), c.found) << platform::WideToUtf8(text);
    }
}

}  // namespace
