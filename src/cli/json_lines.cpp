#include "cli/json_lines.h"

#include <json/writer.h>

#include <charconv>
#include <cmath>
#include <memory>

#include "platform/text_codec.h"

void WriteJsonLine(std::ostream& out, const Json::Value& value) {
    static const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    writer->write(value, &out);
    out << '\n';
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    size_t plainFrom = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(utf8.data() + plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            break;
        }
    }
    out.append(utf8.data() + plainFrom, utf8.size() - plainFrom);
    out += '"';
}

void AppendJsonInteger(std::string& out, int64_t number) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

void AppendJsonReal(std::string& out, double number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
    // A whole number still reads as a real.
    if (std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)).find_first_of(".eE") ==
        std::string_view::npos)
        out += ".0";
}

void AppendJsonText(std::string& out, std::string_view utf8) {
    if (platform::IsValidUtf8(utf8))
        AppendJsonString(out, utf8);
    else
        AppendJsonString(out, platform::SanitizeUtf8(utf8));
}
