// Lines written by hand must read back as the values they were made from:
// texts of every kind of byte, reals of every size.
#include "cli/json_lines.h"

#include <json/reader.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

Json::Value Parsed(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text << ": " << errors;
    return value;
}

TEST(JsonLines, TextsReadBackAsTheirUtf8) {
    const struct {
        std::string bytes;
        std::string read;
    } cases[] = {
        {"plain", "plain"},
        {"quote \" backslash \\ slash /", "quote \" backslash \\ slash /"},
        {"tab\tnew\nline\r\x01\x1f", "tab\tnew\nline\r\x01\x1f"},
        {"\xe4\xbd\xa0\xe5\xa5\xbd", "\xe4\xbd\xa0\xe5\xa5\xbd"},
        {"cut \xe4\xbd", "cut \xef\xbf\xbd"},  // a broken character reads as U+FFFD
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        // Long enough to be read eight bytes at a time, the odd bytes past
        // the first words.
        {"0123456789 \"quoted\" and \\ then \xe4\xbd\xa0 and\tmore", "0123456789 \"quoted\" and \\ then \xe4\xbd\xa0 and\tmore"},
        {"0123456789abcdefgh\xff tail", "0123456789abcdefgh\xef\xbf\xbd tail"},
    };
    for (const auto& c : cases) {
        std::string line;
        AppendJsonText(line, c.bytes);
        EXPECT_EQ(Parsed("[" + line + "]")[0].asString(), c.read) << line;
    }
}

TEST(JsonLines, RealsReadBackExactly) {
    for (double number : {0.0, -0.5, 1483468582.326, 766.04998779296875, 1e300, 5e-324, 42.0}) {
        std::string line;
        AppendJsonReal(line, number);
        const Json::Value value = Parsed("[" + line + "]")[0];
        EXPECT_TRUE(value.isDouble()) << line;
        EXPECT_EQ(value.asDouble(), number) << line;
    }
    for (double number : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        std::string line;
        AppendJsonReal(line, number);
        EXPECT_EQ(line, "null");
    }
}

}  // namespace
