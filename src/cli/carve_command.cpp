// tarvenix carve DBFILE --schema N [--columns K] [--pages P1,P2,...] [--json]
// Runs the deleted-record carver over one SQLite file and prints every record
// that fits the schema, live or deleted, one line per record.
#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

#include "carver/carve_deleted_rows.h"
#include "cli/commands.h"
#include "cli/number_list.h"
#include "cli/json_lines.h"
#include "platform/base64.h"
#include "platform/text_codec.h"

namespace {

constexpr const char* kUsage =
    "usage: tarvenix carve DBFILE --schema N [--columns K] [--pages P1,P2,...] [--json]";

struct CarveOptions {
    std::string path;
    int schema = 0;
    bool hasSchema = false;
    int columnCount = -1;
    std::vector<uint32_t> rootPages;
    bool json = false;
};

bool ParseOptions(const CommandArgs& args, CarveOptions& options, std::string& problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--schema" || arg == "--columns" || arg == "--pages") {
            if (i + 1 >= args.size()) {
                problem = arg + " needs a value";
                return false;
            }
            const std::string& value = args[++i];
            bool valid = false;
            if (arg == "--schema") {
                valid = ParseNumber(value, options.schema);
                options.hasSchema = true;
            } else if (arg == "--columns") {
                valid = ParseNumber(value, options.columnCount);
            } else {
                valid = ParseNumberList(value, options.rootPages);
            }
            if (!valid) {
                problem = "bad value for " + arg + ": '" + value + "'";
                return false;
            }
        } else if (arg == "--json") {
            options.json = true;
        } else if (!arg.empty() && arg[0] == '-') {
            problem = "unknown option " + arg;
            return false;
        } else if (options.path.empty()) {
            options.path = arg;
        } else {
            problem = "more than one database file given";
            return false;
        }
    }
    if (options.path.empty())
        problem = "no database file given";
    else if (!options.hasSchema)
        problem = "no --schema given";
    return problem.empty();
}

bool ShownAsBase64(const CarvedValue& value) {
    return value.typeClass == kCarvedBlob ||
           (value.typeClass == kCarvedText && !platform::IsValidUtf8(value.text));
}

void WriteJsonRow(std::ostream& out, const CarvedRow& row) {
    Json::Value values(Json::arrayValue);
    for (const CarvedValue& value : row.values) {
        Json::Value item(Json::objectValue);
        item["class"] = Json::UInt(value.typeClass);
        // JSON text must be UTF-8: blobs and texts that are not go as Base64.
        if (ShownAsBase64(value))
            item["base64"] = platform::Base64Encode(value.text);
        else
            item["text"] = value.text;
        item["number"] = Json::Int64(value.number);
        values.append(item);
    }
    Json::Value line(Json::objectValue);
    line["values"] = values;
    WriteJsonLine(out, line);
}

// One line per record: tab, line break and backslash inside a text are
// escaped so that each value stays in its own field.
void WritePlainRow(std::ostream& out, const CarvedRow& row) {
    std::string line;
    for (size_t i = 0; i < row.values.size(); ++i) {
        if (i) line += '\t';
        const CarvedValue& value = row.values[i];
        if (value.typeClass == kCarvedBlob) {
            line += platform::Base64Encode(value.text);
            continue;
        }
        for (char c : value.text) {
            switch (c) {
            case '\t': line += "\\t"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            case '\\': line += "\\\\"; break;
            default: line += c; break;
            }
        }
    }
    out << line << '\n';
}

}  // namespace

int RunCarveCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    CarveOptions options;
    std::string problem;
    if (!ParseOptions(args, options, problem)) {
        err << "tarvenix carve: " << problem << " (" << kUsage << ")\n";
        return 2;
    }

    CarvedRowList& rows = SharedCarvedRows();
    rows.clear();
    const int status = CarveDeletedRows(options.rootPages, options.schema, options.path, options.columnCount);
    switch (status) {
    case kCarveDone:
        break;
    case kCarveUnknownSchema:
        err << "tarvenix carve: unknown schema " << options.schema << "\n";
        return 2;
    case kCarveBadColumnCount:
        err << "tarvenix carve: column count " << options.columnCount << " is above " << kMaxCarveColumns
            << "\n";
        return 2;
    case kCarveNoFile:
        err << "tarvenix carve: no such file, or an empty one: " << options.path << "\n";
        return 3;
    case kCarveNoMemory:
        err << "tarvenix carve: not enough memory to load " << options.path << "\n";
        return 5;
    default:
        err << "tarvenix carve: cannot read " << options.path << "\n";
        return 4;
    }
    for (const CarvedRow& row : rows) {
        if (options.json)
            WriteJsonRow(out, row);
        else
            WritePlainRow(out, row);
    }
    rows.clear();
    return 0;
}
