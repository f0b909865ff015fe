/*
 * Checks the plist subcommand. Binary and XML plists built by the test's writers must print as the
 * same JSON, pretty-printed across lines by default and on one line with --json. Data values
 * become {"$data": base64} objects and dates become {"$date": number} objects, and bytes that are
 * not UTF-8 are handled without breaking the JSON. Each failure gives one error line and an exit
 * code. Output is parsed with a strict JsonCpp reader, so any text after the value fails the test.
 */
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>  // operator<< lets failures print the values

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "cli/commands.h"
#include "command_output.h"
#include "plist_writer.h"
#include "temp_folder.h"

namespace {

// Runs the subcommand in-process and captures its exit code and both streams.
CommandOutput RunPlist(const CommandArgs& args) { return RunSubcommand(RunPlistCommand, args); }

void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes exactly as given, which the binary plist and the non-UTF-8 cases
    // need.
    std::ofstream(path, std::ios::binary) << bytes;
}

Json::Value ParseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    // With failIfExtra set, text after the first value fails the parse, so the output must be
    // exactly one JSON document.
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        << errors << " in: " << text;
    return value;
}

size_t LineCount(const std::string& text) {
    size_t lines = 0;
    // Counts newline characters only, so a last line without a newline is not counted.
    for (char c : text) lines += c == '\n';
    return lines;
}

class PlistCommand : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(PlistCommand, PrintsBothFormsAsTheSameJson) {
    const PlistValue root(PlistValue::Dictionary{
        {"name", "caf\xC3\xA9"},
        {"count", int64_t{-7}},
        {"big", int64_t{5000000000}},
        {"ratio", 0.5},
        {"on", true},
        {"blob", PlistValue::Data{'h', 'i', '!'}},
        {"when", Plist::Date{978307200}},
        {"list", PlistValue::Array{1, "two", PlistValue::Array{}}},
    });
    // "aGkh" is the base64 of the three data bytes h, i and !, and the date is printed as its
    // number.
    const Json::Value expected = ParseJson(R"({
        "name": "café", "count": -7, "big": 5000000000, "ratio": 0.5, "on": true,
        "blob": {"$data": "aGkh"}, "when": {"$date": 978307200}, "list": [1, "two", []]})");

    WriteFile(folder.Sub("binary.plist"), WriteBinaryPlist(root));
    WriteFile(folder.Sub("text.plist"), WriteXmlPlist(root));
    for (const char* name : {"binary.plist", "text.plist"}) {
        SCOPED_TRACE(name);
        const CommandOutput pretty = RunPlist({folder.Sub(name)});
        EXPECT_EQ(pretty.code, 0);
        EXPECT_EQ(pretty.err, "");
        // More than eight lines shows that the default output is pretty-printed rather than
        // compact.
        EXPECT_GT(LineCount(pretty.out), 8u);
        EXPECT_EQ(ParseJson(pretty.out), expected);

        const CommandOutput compact = RunPlist({"--json", folder.Sub(name)});
        EXPECT_EQ(compact.code, 0);
        EXPECT_EQ(LineCount(compact.out), 1u);
        // The compact form is one line that still ends in a newline.
        EXPECT_EQ(compact.out.back(), '\n');
        EXPECT_EQ(ParseJson(compact.out), expected);
    }
}

TEST_F(PlistCommand, WritesBytesThatAreNotUtf8AsData) {
    MbFileFields fields;
    fields.relativePath = "Media/a.jpg";
    // The archive refers to its objects by UID, and the checks below expect each UID printed as a
    // string holding its value as a character.
    WriteFile(folder.Sub("archive"), WriteMbFileArchive(fields));
    const Json::Value archive = ParseJson(RunPlist({folder.Sub("archive"), "--json"}).out);
    // A small UID is a control character, still valid UTF-8, so it stays a string.
    EXPECT_EQ(archive["$top"]["root"], "\x01");
    EXPECT_EQ(archive["$objects"][1]["RelativePath"], "\x02");
    EXPECT_EQ(archive["$objects"][2], "Media/a.jpg");

    WriteFile(folder.Sub("latin1.plist"),
              "<plist><dict><key>k\xFF</key><string>\xE9\x41</string></dict></plist>");
    const CommandOutput run = RunPlist({folder.Sub("latin1.plist")});
    EXPECT_EQ(run.code, 0);
    // In the key, the bad byte becomes U+FFFD, because a JSON key has to be a string; the value
    // keeps its bytes as data, and "6UE=" is the base64 of E9 41.
    EXPECT_EQ(ParseJson(run.out), ParseJson(R"({"k\uFFFD": {"$data": "6UE="}})"));
}

TEST_F(PlistCommand, FailsWithOneLineAndExitCode) {
    WriteFile(folder.Sub("empty"), "");
    WriteFile(folder.Sub("null.bplist"),
              WriteBinaryPlist(PlistValue(false)).replace(8, 1, "\0", 1));
    // The key holds a newline, and the expected error shows it as a space, so the message stays on
    // one line.
    WriteFile(folder.Sub("bad.xml"), "<plist><dict><key>line\nbreak</key></dict></plist>");
    WriteFile(folder.Sub("ok.plist"), WriteXmlPlist(PlistValue(true)));
    struct Case {
        CommandArgs args;
        int code;
        std::string err;  // whole text, or a prefix when it ends with "..."
    };
    const Case cases[] = {
        {{}, 2, "tarvenix plist: no file given; usage: tarvenix plist FILE [--json]\n"},
        {{"--json"}, 2, "tarvenix plist: no file given; usage: tarvenix plist FILE [--json]\n"},
        {{folder.Sub("ok.plist"), folder.Sub("ok.plist")},
         2,
         "tarvenix plist: more than one file given; usage: tarvenix plist FILE [--json]\n"},
        {{folder.Sub("ok.plist"), "--pretty"}, 2, "tarvenix plist: unknown option '--pretty'..."},
        {{folder.Sub("missing")},
         1,
         "tarvenix plist: cannot read " + folder.Sub("missing") + ": ..."},
        {{folder.path()}, 1, "tarvenix plist: cannot read " + folder.path() + ": is a folder\n"},
        {{folder.Sub("empty")}, 1, "tarvenix plist: " + folder.Sub("empty") + ": Plist: Empty plist data\n"},
        {{folder.Sub("null.bplist")},
         1,
         "tarvenix plist: " + folder.Sub("null.bplist") + ": Plist: null byte encountered, unsure how to parse\n"},
        {{folder.Sub("bad.xml")},
         1,
         "tarvenix plist: " + folder.Sub("bad.xml") + ": Plist: XML dictionary value expected for key line breakbut not found\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandOutput run = RunPlist(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(LineCount(run.err), 1u) << run.err;
        const std::string suffix = "...";
        // A case ending in "..." fixes only the start of the message, for texts that end in a
        // reason given by the system; the other cases must match the whole text.
        if (c.err.size() > 3 && c.err.compare(c.err.size() - 3, 3, suffix) == 0)
            EXPECT_EQ(run.err.rfind(c.err.substr(0, c.err.size() - 3), 0), 0u) << run.err;
        else
            EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
