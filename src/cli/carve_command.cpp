// tarvenix carve DBFILE (--schema N | --table NAME) [--columns K] [--pages P1,P2,...] [--json]
// Runs the deleted-record carver over one SQLite file and prints every record
// that fits, live or deleted, one line per record, as the carver finds them.
// What is wrong in the file goes to stderr, one line each.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "carver/carve_deleted_rows.h"
#include "cli/carve_json_writer.h"
#include "cli/commands.h"
#include "cli/number_list.h"
#include "db/sqlite_db.h"
#include "db/sqlite_exception.h"
#include "extract/carve_layouts.h"
#include "platform/base64.h"

namespace {

constexpr const char* kUsage =
    "usage: tarvenix carve DBFILE (--schema N | --table NAME) [--columns K] [--pages P1,P2,...] [--json]";

// Output is written in chunks of about this size.
constexpr size_t kFlushBytes = 1 << 20;

struct CarveOptions {
    std::string path;
    int schema = 0;
    bool hasSchema = false;
    std::string table;
    bool hasTable = false;
    int columnCount = -1;
    std::vector<uint32_t> rootPages;
    bool json = false;
};

bool ParseOptions(const CommandArgs& args, CarveOptions& options, std::string& problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--schema" || arg == "--columns" || arg == "--pages" || arg == "--table") {
            if (i + 1 >= args.size()) {
                problem = arg + " needs a value";
                return false;
            }
            const std::string& value = args[++i];
            bool valid = false;
            if (arg == "--schema") {
                valid = ParseNumber(value, options.schema);
                options.hasSchema = true;
            } else if (arg == "--table") {
                valid = !value.empty();
                options.table = value;
                options.hasTable = true;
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
    else if (options.hasSchema && options.hasTable)
        problem = "--schema and --table cannot be given together";
    else if (!options.hasSchema && !options.hasTable)
        problem = "no --schema or --table given";
    return problem.empty();
}

// One line per record: tab, line break and backslash inside a text are
// escaped so that each value stays in its own field.
void AppendPlainRow(std::string& line, const CarvedRow& row) {
    for (size_t i = 0; i < row.values.size(); ++i) {
        if (i) line += '\t';
        const CarvedValue& value = row.values[i];
        if (value.typeClass == kCarvedBlob) {
            line += platform::Base64Encode(value.bytes());
            continue;
        }
        if (!value.HasBytes()) {
            value.AppendText(line);
            continue;
        }
        for (char c : value.bytes()) {
            switch (c) {
            case '\t': line += "\\t"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            case '\\': line += "\\\\"; break;
            default: line += c; break;
            }
        }
    }
    line += '\n';
}

enum class TableLookup { kFound, kNoTable, kUnreadable };

// The columns of `table` as the file's own schema declares them.
TableLookup ReadTableColumns(const std::string& path, const std::string& table, std::vector<TableColumn>& columns,
                             std::string& problem) {
    try {
        CppSQLite3DB db;
        db.open(path);
        CppSQLite3Query query = db.execQuery("SELECT name, type, pk FROM pragma_table_info(?)", {table});
        for (; !query.eof(); query.nextRow())
            columns.push_back({query.getStringField(0), query.getStringField(1), query.getIntField(2)});
    } catch (const CppSQLite3Exception& error) {
        problem = error.errorMessage();
        return TableLookup::kUnreadable;
    }
    return columns.empty() ? TableLookup::kNoTable : TableLookup::kFound;
}

bool IsNonEmptyFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

}  // namespace

int RunCarveCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    CarveOptions options;
    std::string problem;
    if (!ParseOptions(args, options, problem)) {
        err << "tarvenix carve: " << problem << " (" << kUsage << ")\n";
        return 2;
    }
    const CarveProfile* profile = nullptr;
    CarveProfile derived;
    if (options.hasSchema) {
        profile = CarveLayout(options.schema);
        if (!profile) {
            err << "tarvenix carve: unknown schema " << options.schema << "\n";
            return 2;
        }
    }
    if (options.columnCount > kMaxCarveColumns) {
        err << "tarvenix carve: column count " << options.columnCount << " is above " << kMaxCarveColumns << "\n";
        return 2;
    }
    if (options.hasTable) {
        if (!IsNonEmptyFile(options.path)) {
            err << "tarvenix carve: no such file, or an empty one: " << options.path << "\n";
            return 3;
        }
        std::vector<TableColumn> columns;
        switch (ReadTableColumns(options.path, options.table, columns, problem)) {
        case TableLookup::kUnreadable:
            err << "tarvenix carve: cannot read " << options.path << ": " << problem << "\n";
            return 4;
        case TableLookup::kNoTable:
            err << "tarvenix carve: no table " << options.table << " in " << options.path << "\n";
            return 2;
        case TableLookup::kFound:
            break;
        }
        const CarveTableRules* rules = ProductTableRules(options.table);
        derived = DeriveCarveProfile(columns, rules ? *rules : CarveTableRules{});
        profile = &derived;
    }

    // Rows go out as the carver hands them over; none is kept.
    CarveJsonWriter json(out);
    std::string buffer;
    if (!options.json) buffer.reserve(kFlushBytes + (64 << 10));
    auto flush = [&] {
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.clear();
    };
    CarveRequest request;
    request.columnCount = options.columnCount;
    request.rootPages = options.rootPages;
    CarveDiagnostics diagnostics;
    const int status = CarveDeletedRows(
        options.path, *profile, request,
        [&](const CarvedRow* rows, size_t count) {
            if (options.json) {
                for (const CarvedRow* row = rows; row != rows + count; ++row) json.Write(*row);
                return;
            }
            for (const CarvedRow* row = rows; row != rows + count; ++row) {
                AppendPlainRow(buffer, *row);
                if (buffer.size() >= kFlushBytes) flush();
            }
        },
        &diagnostics);
    json.Flush();
    flush();
    for (const CarveDiagnostic& diagnostic : diagnostics)
        err << "tarvenix carve: page " << diagnostic.page << " offset " << diagnostic.offset << ": "
            << diagnostic.what << "\n";
    switch (status) {
    case kCarveDone:
        return 0;
    case kCarveBadColumnCount:
        err << "tarvenix carve: column count " << options.columnCount << " is above " << kMaxCarveColumns << "\n";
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
}
