// tarvenix carve DBFILE (--schema N | --table NAME | --all) [--columns K] [--pages P1,P2,...]
//                [--whole-pages] [--json]
// Runs the deleted-record carver over one SQLite file and prints every record
// that fits, one line per record, as the carver finds them: by default in the
// file's free space only (the deleted records), with --whole-pages in every
// byte of the scanned pages, live records included. What is wrong in the file
// goes to stderr, one line each.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "carver/carve_deleted_rows.h"
#include "carver/page_format.h"
#include "cli/carve_json_writer.h"
#include "cli/commands.h"
#include "cli/number_list.h"
#include "db/sqlite_db.h"
#include "db/sqlite_exception.h"
#include "extract/carve_layouts.h"
#include "platform/base64.h"

namespace {

constexpr const char* kUsage =
    "usage: tarvenix carve DBFILE (--schema N | --table NAME | --all) [--columns K] [--pages P1,P2,...] "
    "[--whole-pages] [--json]";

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
    bool allTables = false;
    bool wholePages = false;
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
                valid = ParseNumber(value, options.columnCount) && options.columnCount >= 1;
            } else {
                valid = ParseNumberList(value, options.rootPages);
            }
            if (!valid) {
                problem = "bad value for " + arg + ": '" + value + "'";
                return false;
            }
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--all") {
            options.allTables = true;
        } else if (arg == "--whole-pages") {
            options.wholePages = true;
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
    else if (options.hasSchema + options.hasTable + options.allTables > 1)
        problem = "only one of --schema, --table and --all can be given";
    else if (!options.hasSchema && !options.hasTable && !options.allTables)
        problem = "no --schema, --table or --all given";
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

// The columns of `name`'s records as the file's own schema declares them, in
// the order a record stores them: a table's in its declared order, a WITHOUT
// ROWID table's key columns first, an index's entries with the row id (or
// the table's key) last. No column then counts as a row id alias.
TableLookup ReadRecordColumns(CppSQLite3DB& db, const std::string& name, std::vector<TableColumn>& columns) {
    CppSQLite3Query kind = db.execQuery("SELECT type, tbl_name FROM sqlite_master WHERE name = ?", {name});
    if (kind.eof()) return TableLookup::kNoTable;
    const std::string type = kind.getStringField(0);
    const std::string table = kind.getStringField(1);
    std::vector<TableColumn> declared;
    CppSQLite3Query info = db.execQuery("SELECT name, type, pk FROM pragma_table_info(?)", {table});
    for (; !info.eof(); info.nextRow())
        declared.push_back({info.getStringField(0), info.getStringField(1), info.getIntField(2)});
    if (type == "index") {
        CppSQLite3Query entries = db.execQuery("SELECT cid, name FROM pragma_index_xinfo(?) ORDER BY seqno", {name});
        for (; !entries.eof(); entries.nextRow()) {
            const int cid = entries.getIntField(0);
            if (cid >= 0 && static_cast<size_t>(cid) < declared.size())
                columns.push_back({declared[static_cast<size_t>(cid)].name, declared[static_cast<size_t>(cid)].declaredType, 0});
            else
                columns.push_back({cid == -1 ? "rowid" : "expression", cid == -1 ? "INTEGER" : "", 0});
        }
        return columns.empty() ? TableLookup::kNoTable : TableLookup::kFound;
    }
    if (type != "table") return TableLookup::kNoTable;
    CppSQLite3Query withoutRowId = db.execQuery("SELECT wr FROM pragma_table_list WHERE name = ?", {name});
    if (!withoutRowId.eof() && withoutRowId.getIntField(0) != 0) {
        std::vector<TableColumn> keys;
        for (const TableColumn& column : declared) {
            if (column.primaryKey > 0) keys.push_back(column);
        }
        std::sort(keys.begin(), keys.end(),
                  [](const TableColumn& a, const TableColumn& b) { return a.primaryKey < b.primaryKey; });
        for (TableColumn column : keys) columns.push_back({column.name, column.declaredType, 0});
        for (const TableColumn& column : declared)
            if (column.primaryKey == 0) columns.push_back(column);
        return TableLookup::kFound;
    }
    columns = declared;
    return columns.empty() ? TableLookup::kNoTable : TableLookup::kFound;
}

// The tables of the file with pages of their own (virtual tables keep their
// rows in shadow tables, which are listed themselves).
std::vector<std::string> ListTables(CppSQLite3DB& db) {
    std::vector<std::string> tables;
    CppSQLite3Query query = db.execQuery(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0 AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY rootpage");
    for (; !query.eof(); query.nextRow()) tables.push_back(query.getStringField(0));
    return tables;
}

// The page a --pages list names beyond the file's last page (or page 0);
// 0 when every page is in the file. The header's page size counts; a file
// without a valid one is measured in the smallest page SQLite writes.
uint32_t PageOutsideFile(const std::string& path, const std::vector<uint32_t>& pages) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || info.st_size <= 0) return 0;  // told later as a missing file
    uint8_t header[sqlite_page::kPageSizeOffset + 2] = {};
    size_t pageSize = sqlite_page::kSmallestPageSize;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        if (std::fread(header, 1, sizeof header, file) == sizeof header) {
            if (const size_t given = sqlite_page::HeaderPageSize(header, sizeof header)) pageSize = given;
        }
        std::fclose(file);
    }
    const uint64_t count = (static_cast<uint64_t>(info.st_size) + pageSize - 1) / pageSize;
    for (const uint32_t page : pages)
        if (page == 0 || page > count) return page == 0 ? UINT32_MAX : page;
    return 0;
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
    struct stat info {};
    if (stat(options.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        err << "tarvenix carve: cannot read " << options.path << ": is a folder\n";
        return 4;
    }
    if (const uint32_t page = PageOutsideFile(options.path, options.rootPages)) {
        err << "tarvenix carve: page " << (page == UINT32_MAX ? 0 : page) << " is not in " << options.path
            << " (" << kUsage << ")\n";
        return 2;
    }
    const CarveProfile* profile = nullptr;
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
    // One carve per table asked for: a numbered shape, one table, or all.
    struct Job {
        std::string table;  // written on each row when several tables are carved
        CarveProfile profile;
    };
    std::vector<Job> jobs;
    if (profile) jobs.push_back({"", *profile});
    if (options.hasTable || options.allTables) {
        if (!IsNonEmptyFile(options.path)) {
            err << "tarvenix carve: no such file, or an empty one: " << options.path << "\n";
            return 3;
        }
        try {
            CppSQLite3DB db;
            db.open(options.path);
            const std::vector<std::string> names = options.allTables ? ListTables(db) : std::vector<std::string>{options.table};
            for (const std::string& name : names) {
                std::vector<TableColumn> columns;
                if (ReadRecordColumns(db, name, columns) == TableLookup::kNoTable) {
                    if (options.allTables) continue;
                    err << "tarvenix carve: no table " << name << " in " << options.path << "\n";
                    return 2;
                }
                const CarveTableRules* rules = ProductTableRules(name);
                jobs.push_back({options.allTables ? name : "", DeriveCarveProfile(columns, rules ? *rules : CarveTableRules{})});
            }
        } catch (const CppSQLite3Exception& error) {
            err << "tarvenix carve: cannot read " << options.path << ": " << error.errorMessage() << "\n";
            return 4;
        }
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
    request.freeSpaceOnly = !options.wholePages;
    CarveDiagnostics diagnostics;
    // Several tables share one walk of the file's pages.
    PageMap pageMap;
    if (request.freeSpaceOnly && jobs.size() > 1) {
        pageMap = MapFilePages(options.path, &diagnostics);
        request.pageMap = &pageMap;
    }
    int status = kCarveDone;
    for (const Job& job : jobs) {
        json.SetTable(job.table);
        const int jobStatus = CarveDeletedRows(
            options.path, job.profile, request,
            [&](const CarvedRow* rows, size_t count) {
                if (options.json) {
                    for (const CarvedRow* row = rows; row != rows + count; ++row) json.Write(*row);
                    return;
                }
                for (const CarvedRow* row = rows; row != rows + count; ++row) {
                    if (!job.table.empty()) buffer += job.table + '\t';
                    AppendPlainRow(buffer, *row);
                    if (buffer.size() >= kFlushBytes) flush();
                }
            },
            // The file's damage is told once, not once a table.
            &job == &jobs.front() && !request.pageMap ? &diagnostics : nullptr);
        if (status == kCarveDone) status = jobStatus;
    }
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
