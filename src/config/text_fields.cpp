/*
 * Copies the pattern character by character, replacing printf-like fields with the values in turn.
 */
#include "config/text_fields.h"

std::wstring FillTextFields(const std::wstring& pattern, std::initializer_list<std::wstring> values) {
    std::wstring text;
    text.reserve(pattern.size());
    auto next = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        // A '%' at the very end has no field letter and is kept as it is.
        if (c != L'%' || i + 1 >= pattern.size()) {
            text += c;
            continue;
        }
        const wchar_t field = pattern[i + 1];
        if (field == L'%') {
            text += L'%';
            ++i;
        } else if (field == L's' || field == L'd' || field == L'u' || field == L'c') {
            if (next != values.end()) text += *next++;
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}
