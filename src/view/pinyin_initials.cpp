#include "view/pinyin_initials.h"

namespace {

constexpr char32_t kFirstIdeograph = 0x4E00;
constexpr char32_t kLastIdeograph = 0x9FA5;

// Made by tools/make_pinyin_initials.py.
constexpr char kInitials[] =
#include "view/pinyin_initials_table.inc"
    ;
static_assert(sizeof kInitials - 1 == kLastIdeograph - kFirstIdeograph + 1, "one letter per ideograph");

}  // namespace

char PinyinInitial(char32_t c) {
    if (c < kFirstIdeograph || c > kLastIdeograph) return 0;
    return kInitials[c - kFirstIdeograph];
}

NameInitial NameInitialOf(const std::wstring& name) {
    if (name.empty()) return {};
    // A negative wchar_t turns into a code point far above the range.
    const char initial = PinyinInitial(static_cast<char32_t>(name.front()));
    if (initial == 0) return {};
    return {initial - 'a', true};
}
