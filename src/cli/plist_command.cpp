// tarvenix plist FILE [--json]: decodes a property list, binary or XML, and
// prints it as JSON (pretty, or one compact line with --json).
#include <json/writer.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "backup/plist_reader.h"
#include "cli/commands.h"
#include "cli/json_lines.h"
#include "cli/plist_json.h"

namespace {

constexpr const char* kUsage = "usage: tarvenix plist FILE [--json]";

void WritePretty(std::ostream& out, const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    writer->write(value, &out);
    out << '\n';
}

}  // namespace

int RunPlistCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    std::string path;
    bool jsonLines = false;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            jsonLines = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "tarvenix plist: unknown option '" << arg << "'; " << kUsage << '\n';
            return 2;
        } else if (path.empty() && !arg.empty()) {
            path = arg;
        } else {
            err << "tarvenix plist: more than one file given; " << kUsage << '\n';
            return 2;
        }
    }
    if (path.empty()) {
        err << "tarvenix plist: no file given; " << kUsage << '\n';
        return 2;
    }

    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        err << "tarvenix plist: cannot read " << path << ": is a folder\n";
        return 1;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        err << "tarvenix plist: cannot read " << path << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (file.bad()) {
        err << "tarvenix plist: cannot read " << path << '\n';
        return 1;
    }

    Json::Value json;
    try {
        json = PlistToJson(ReadPlist(bytes.data(), bytes.size()));
    } catch (const Plist::Error& error) {
        // A key quoted in the message may hold line breaks; keep it one line.
        std::string message = error.what();
        for (char& c : message)
            if (c == '\n' || c == '\r') c = ' ';
        err << "tarvenix plist: " << path << ": " << message << '\n';
        return 1;
    }
    if (jsonLines)
        WriteJsonLine(out, json);
    else
        WritePretty(out, json);
    return 0;
}
