// The letter the data view lists a name under: the initial of the pinyin
// reading of its first character.
#pragma once

#include <string>

// 'a'..'z' for an ideograph U+4E00..U+9FA5, 0 for any other character.
char PinyinInitial(char32_t c);

// The letter a name is indexed under: letter 0..25 and whether it counts.
// Only a first character inside the ideograph range counts; any other first
// character (Latin, digit, empty name) gives letter 0, not counted.
struct NameInitial {
    int letter = 0;
    bool counted = false;
};
NameInitial NameInitialOf(const std::wstring& name);
