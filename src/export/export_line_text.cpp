#include "export/export_line_text.h"

namespace {

constexpr wchar_t kQuoteMark[] = {L'\x1F', L'"', L'\0'};

}  // namespace

std::wstring CsvLineText(std::wstring_view line) {
    std::wstring out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, kQuoteMark) == 0) {
            out += L'"';
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

std::wstring_view TrimmedLine(std::wstring_view line) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

std::vector<std::wstring_view> LineFields(std::wstring_view line) {
    std::vector<std::wstring_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(L',', start);
        if (comma == std::wstring_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

std::wstring FieldText(std::wstring_view field) {
    std::wstring unmarked;
    unmarked.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field.compare(i, 2, kQuoteMark) == 0)
            ++i;
        else
            unmarked += field[i];
    }
    std::wstring text;
    text.reserve(unmarked.size());
    for (size_t i = 0; i < unmarked.size(); ++i) {
        text += unmarked[i];
        if (unmarked[i] == L'"' && i + 1 < unmarked.size() && unmarked[i + 1] == L'"') ++i;
    }
    return text;
}
