// tarvenix files BACKUP [--domain PATTERN] [--path PATTERN] [--details] [--json]
// Lists the stored files of a backup whose domain and relative path match
// (SQL LIKE patterns; a backslash makes the next character stand for itself).
#include <json/value.h>

#include <unistd.h>

#include <sstream>

#include "backup/manifest_index.h"
#include "cli/backup_password.h"
#include "cli/commands.h"
#include "cli/json_lines.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "runtime/run_log_line.h"

namespace {

constexpr const char* kUsage =
    "usage: tarvenix files BACKUP [--domain PATTERN] [--path PATTERN] [--details] [--json] [--password-file FILE]";

struct FilesOptions {
    std::string backup;
    std::string domain = "%";
    std::string path;
    std::string passwordFile;
    bool details = false;
    bool json = false;
};

bool ParseOptions(const CommandArgs& args, FilesOptions& options, std::string& problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--domain" || arg == "--path" || arg == kPasswordFileOption) {
            if (i + 1 >= args.size()) {
                problem = arg + (arg == kPasswordFileOption ? " needs a file" : " needs a pattern");
                return false;
            }
            (arg == "--domain" ? options.domain : arg == "--path" ? options.path : options.passwordFile) = args[++i];
        } else if (arg == "--details") {
            options.details = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (!arg.empty() && arg[0] == '-') {
            problem = "unknown option " + arg;
            return false;
        } else if (options.backup.empty()) {
            options.backup = arg;
        } else {
            problem = "more than one backup folder given";
            return false;
        }
    }
    if (options.backup.empty()) problem = "no backup folder given";
    return problem.empty();
}

const char* KindName(int kind) {
    switch (kind) {
    case kManifestSqlite: return "Manifest.db";
    case kManifestMbdb: return "Manifest.mbdb";
    default: return "folder";
    }
}

}  // namespace

int RunFilesCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    FilesOptions options;
    std::string problem;
    if (!ParseOptions(args, options, problem)) {
        err << "tarvenix files: " << problem << " (" << kUsage << ")\n";
        return 2;
    }
    if (!platform::DirectoryExists(options.backup)) {
        err << "tarvenix files: no such folder: " << options.backup << "\n";
        return 1;
    }

    std::string locked;
    if (!UnlockBackupForCommand(options.backup, options.passwordFile, isatty(STDERR_FILENO) ? &err : nullptr, locked)) {
        err << "tarvenix files: " << options.backup << ": " << locked << "\n";
        return 1;
    }

    CFileListDB manifest;
    // Standard output carries the listing: parse messages join the error line.
    std::ostringstream messages;
    manifest.setMessageStream(&messages);
    const int opened = manifest.Open(options.backup);
    std::istringstream said(messages.str());
    for (std::string line; std::getline(said, line);) AppendRunLogLine("manifest: " + line);
    if (!opened) {
        std::string reason = messages.str();
        for (char& c : reason)
            if (c == '\n') c = ' ';
        while (!reason.empty() && reason.back() == ' ') reason.pop_back();
        err << "tarvenix files: cannot open the manifest of " << options.backup << ": " << reason << "\n";
        return 1;
    }
    RecordList records;
    const int found =
        manifest.FindFileRecords(options.details, options.path, options.domain, true, records);
    if (found == 0 && !manifest.lastLookupRan()) {
        err << "tarvenix files: cannot read " << KindName(manifest.kind()) << " of "
            << options.backup << "\n";
        return 1;
    }

    for (const auto& item : records) {
        const auto& file = static_cast<const DBITEM_FileList&>(*item);
        const std::string relativePath = platform::WideToUtf8(file.relativePath);
        const std::string storedPath = platform::WideToUtf8(file.storedPath);
        if (options.json) {
            Json::Value line(Json::objectValue);
            // Ids and domains are data of the manifest: JSON wants valid UTF-8.
            line["file_id"] = platform::AnsiToUtf8(file.fileId);  // a path in a plain folder
            line["domain"] = platform::SanitizeUtf8(file.domain);
            line["relative_path"] = relativePath;
            line["stored_path"] = storedPath;
            line["size"] = Json::Int64(file.size);
            line["birth"] = Json::Int64(file.birth);
            line["last_modified"] = Json::Int64(file.lastModified);
            WriteJsonLine(out, line);
        } else {
            out << file.fileId << '\t' << file.domain << '\t' << relativePath << '\t' << storedPath;
            if (options.details || manifest.kind() != kManifestSqlite) out << '\t' << file.size;
            out << '\n';
        }
    }
    return 0;
}
