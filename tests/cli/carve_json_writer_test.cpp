// The JSON Lines writer of tarvenix carve: each value class in its exact
// form, texts escaped, and what is not UTF-8 (and every blob) as Base64.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/carve_json_writer.h"

namespace {

std::string Line(const std::vector<CarvedValue>& values) {
    CarvedRow row;
    row.page = 3;
    row.offset = 8214;
    row.values = values;
    std::ostringstream out;
    {
        CarveJsonWriter writer(out);
        writer.Write(row);
    }
    return out.str();
}

std::string Text(const std::string& bytes) {
    return "{\"class\": 13, \"text\": \"" + bytes + "\", \"number\": -1}";
}
std::string Base64(int valueClass, const std::string& digits) {
    return "{\"class\": " + std::to_string(valueClass) + ", \"base64\": \"" + digits + "\", \"number\": -1}";
}

TEST(CarveJsonWriter, EachValueInItsExactForm) {
    std::string quotes(200000, '"');  // escaped, larger than the writer's buffer
    std::string escapedQuotes;
    for (size_t i = 0; i < quotes.size(); ++i) escapedQuotes += "\\\"";
    const std::vector<std::pair<CarvedValue, std::string>> cases = {
        {CarvedValue(kCarvedNull, "", -1), R"({"class": 0, "text": "", "number": -1})"},
        {CarvedValue(kCarvedInt8, "", -5), R"({"class": 1, "text": "-5", "number": -5})"},
        {CarvedValue(kCarvedInt8, "", -1), R"({"class": 1, "text": "-1", "number": -1})"},
        {CarvedValue(kCarvedInt16, "", 42), R"({"class": 2, "text": "42", "number": 42})"},
        {CarvedValue(kCarvedInt32, "", 500000123), R"({"class": 4, "text": "500000123", "number": 500000123})"},
        {CarvedValue(kCarvedInt64, "", INT64_MIN), R"({"class": 6, "text": "-9223372036854775808", "number": -9223372036854775808})"},
        {CarvedValue(kCarvedDouble, "", 4609434218613702656), R"({"class": 7, "text": "1.500000", "number": 4609434218613702656})"},
        {CarvedValue(kCarvedZero, "", 0), R"({"class": 8, "text": "0", "number": 0})"},
        {CarvedValue(kCarvedOne, "", 1), R"({"class": 9, "text": "1", "number": 1})"},
        {CarvedValue(kCarvedRowId, "42", -1), R"({"class": 255, "text": "42", "number": -1})"},
        {CarvedValue(kCarvedText, "", -1), Text("")},
        {CarvedValue(kCarvedText, "see you at 5", -1), Text("see you at 5")},
        {CarvedValue(kCarvedText, "say \"hi\" \\ bye", -1), Text(R"(say \"hi\" \\ bye)")},
        {CarvedValue(kCarvedText, "\n\r\t\b\f\x01\x1f\x7f", -1), Text("\\n\\r\\t\\b\\f\\u0001\\u001f\x7f")},
        {CarvedValue(kCarvedText, std::string("a\0b", 3), -1), Text("a\\u0000b")},
        {CarvedValue(kCarvedText, "0123456789abcdef\"0123456\x02" "789\\xyz", -1),
         Text("0123456789abcdef\\\"0123456\\u0002789\\\\xyz")},
        {CarvedValue(kCarvedText, "caf\xC3\xA9 \xE5\xA5\xBD\xE7\x9A\x84 \xF0\x9F\x98\x80 \xEF\xBF\xBD", -1),
         Text("caf\xC3\xA9 \xE5\xA5\xBD\xE7\x9A\x84 \xF0\x9F\x98\x80 \xEF\xBF\xBD")},
        {CarvedValue(kCarvedText, quotes, -1), Text(escapedQuotes)},
        // Not UTF-8: a stray continuation byte, overlong, a surrogate, past
        // U+10FFFF, cut short, a byte that never starts a sequence.
        {CarvedValue(kCarvedText, "\x80", -1), Base64(13, "gA==")},
        {CarvedValue(kCarvedText, "\xC0\x80", -1), Base64(13, "wIA=")},
        {CarvedValue(kCarvedText, "\xED\xA0\x80", -1), Base64(13, "7aCA")},
        {CarvedValue(kCarvedText, "\xF4\x90\x80\x80", -1), Base64(13, "9JCAgA==")},
        {CarvedValue(kCarvedText, "ok\xE5\xA5", -1), Base64(13, "b2vlpQ==")},
        {CarvedValue(kCarvedText, "\xF5", -1), Base64(13, "9Q==")},
        {CarvedValue(kCarvedText, "\xFF\xFE" "bad", -1), Base64(13, "//5iYWQ=")},
        {CarvedValue(kCarvedBlob, "", -1), Base64(12, "")},
        {CarvedValue(kCarvedBlob, "ab", -1), Base64(12, "YWI=")},
        {CarvedValue(kCarvedBlob, std::string("\x1F\x8B\x00\xFF", 4), -1), Base64(12, "H4sA/w==")},
    };
    const std::string head = R"({"page": 3, "offset": 8214, "values": [)";
    std::vector<CarvedValue> all;
    std::string allValues;
    for (const auto& [value, json] : cases) {
        EXPECT_EQ(Line({value}), head + json + "]}\n") << json.substr(0, 80);
        all.push_back(value);
        allValues += (allValues.empty() ? "" : ", ") + json;
    }
    EXPECT_EQ(Line(all), head + allValues + "]}\n");
    EXPECT_EQ(Line({}), head + "]}\n");
}

}  // namespace
