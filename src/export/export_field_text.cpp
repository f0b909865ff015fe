#include "export/export_field_text.h"

#include <cwchar>

#include "config/language_text.h"
#include "extract/system/record_time_text.h"
#include "platform/text_codec.h"

namespace {

constexpr std::string_view kFullWidthComma = "\xEF\xBC\x8C";  // U+FF0C

}  // namespace

void ExportFieldTexts::Append(std::string& out, const ExportField& field) {
    switch (field.kind) {
        case ExportFieldKind::kEmpty:
            return;
        case ExportFieldKind::kText:
            out += field.text;
            return;
        case ExportFieldKind::kDateTime:
            AppendRecordDateTimeText(out, field.number);
            return;
        case ExportFieldKind::kLanguageKey:
            if (field.key) out += LanguageTextOf(field.key);
            return;
        case ExportFieldKind::kLanguageKeyNumber: {
            if (!field.key) return;
            const std::string& text = LanguageTextOf(field.key);
            const size_t at = text.find("%d");
            if (at == std::string::npos) {
                out += text;
                return;
            }
            out.append(text, 0, at);
            out += std::to_string(static_cast<int64_t>(field.number));
            out.append(text, at + 2, std::string::npos);
            return;
        }
    }
}

const std::string& ExportFieldTexts::LanguageTextOf(const wchar_t* key) {
    for (const auto& [known, text] : texts_)
        if (known == key || std::wcscmp(known, key) == 0) return text;
    texts_.emplace_back(key, platform::WideToUtf8(LanguageText(key)));
    return texts_.back().second;
}

bool CsvFieldQuoted(std::string_view text, ExportQuoting quoting) {
    return quoting == ExportQuoting::kAlways || text.find_first_of(",\"") != std::string_view::npos;
}

void AppendCsvField(std::string& out, std::string_view text, bool quoted, bool keepCommas) {
    if (!quoted) {
        out += text;
        return;
    }
    out += '"';
    const char* const specials = keepCommas ? "\"" : ",\"";
    for (size_t start = 0;;) {
        const size_t special = text.find_first_of(specials, start);
        out.append(text.data() + start, (special == std::string_view::npos ? text.size() : special) - start);
        if (special == std::string_view::npos) break;
        if (text[special] == ',')
            out += kFullWidthComma;
        else
            out += "\"\"";
        start = special + 1;
    }
    out += '"';
}

void AppendCsvField(std::string& out, std::string_view text, ExportQuoting quoting) {
    AppendCsvField(out, text, CsvFieldQuoted(text, quoting), quoting == ExportQuoting::kExact);
}

void AppendHtmlCellText(std::string& out, std::string_view text, bool keepCommas) {
    const char* const specials = keepCommas ? "&<>\"'\r\n" : ",&<>\"'\r\n";
    for (size_t start = 0;;) {
        size_t special = text.find_first_of(specials, start);
        out.append(text.data() + start, (special == std::string_view::npos ? text.size() : special) - start);
        if (special == std::string_view::npos) return;
        switch (text[special]) {
            case ',': out += kFullWidthComma; break;
            case '\r':
                // "\r\n" is one line end.
                if (special + 1 < text.size() && text[special + 1] == '\n') ++special;
                out += "<br>";
                break;
            case '\n': out += "<br>"; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += "&#39;"; break;
        }
        start = special + 1;
    }
}
