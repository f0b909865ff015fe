#include "export/html_text.h"

#include "platform/path_util.h"
#include "platform/text_codec.h"

namespace {

void AppendEscaped(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
}

}  // namespace

std::string HtmlText(std::wstring_view text) {
    // Wide text always converts to well-formed UTF-8: nothing to repair.
    const std::string utf8 = platform::WideToUtf8(text);
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    AppendEscaped(out, utf8);
    return out;
}

std::string HtmlTextUtf8(std::string_view utf8) {
    const std::string clean = platform::SanitizeUtf8(utf8);
    std::string out;
    out.reserve(clean.size() + clean.size() / 8);
    AppendEscaped(out, clean);
    return out;
}

std::string HtmlTextWithBreaks(std::wstring_view text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        if (start > 0) out += "<br>";
        out += HtmlText(line);
        start = end + 1;
    }
    return out;
}

bool IsWebAddress(std::string_view address) {
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (address.size() > scheme.size() && platform::EqualsIgnoreCase(address.substr(0, scheme.size()), scheme))
            return true;
    }
    return false;
}
