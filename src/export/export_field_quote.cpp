#include "export/export_line_text.h"

std::wstring QuoteExportField(const std::wstring& field) {
    std::wstring quoted;
    quoted.reserve(field.size() + 4);
    quoted += L'\x1F';
    quoted += L'"';
    for (const wchar_t c : field) {
        if (c == L',') {
            quoted += L'\xFF0C';
        } else {
            quoted += c;
            if (c == L'"') quoted += L'"';
        }
    }
    quoted += L'\x1F';
    quoted += L'"';
    return quoted;
}
