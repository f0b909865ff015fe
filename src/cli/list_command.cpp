// tarvenix list [--root DIR]... [--json]: the backups on this machine, one
// line each, as the backup list window shows them.
#include <json/value.h>

#include <string>
#include <vector>

#include "backup/backup_catalogue.h"
#include "backup/backup_time_text.h"
#include "backup/size_text.h"
#include "cli/commands.h"
#include "cli/json_lines.h"
#include "platform/ini_file.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/user_settings_file.h"

namespace {

constexpr const char* kUsage = "usage: tarvenix list [--root DIR]... [--json]";

// The window keeps "BackupPath" in a section named by a language text, which
// this front end does not load; so any section's value will do.
std::string ConfiguredStorageFolder() {
    const std::string ini = UserSettingsPath();
    for (const std::string& section : platform::ReadIniSectionNames(ini)) {
        const std::string folder = platform::ReadIniString(ini, section, "BackupPath");
        if (!folder.empty()) return folder;
    }
    return std::string();
}

// A plain line stays one line: tabs and line breaks inside a field become
// blanks, and an empty field shows as "-".
std::string PlainField(const std::string& text) {
    if (text.empty()) return "-";
    std::string field = text;
    for (char& c : field)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return field;
}

}  // namespace

int RunListCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> roots;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--root") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "tarvenix list: --root needs a folder; " << kUsage << '\n';
                return 2;
            }
            roots.push_back(args[++i]);
        } else if (arg.compare(0, 7, "--root=") == 0 && arg.size() > 7) {
            roots.push_back(arg.substr(7));
        } else {
            err << "tarvenix list: unexpected argument '" << arg << "'; " << kUsage << '\n';
            return 2;
        }
    }

    BackupCatalogue catalogue(roots.empty() ? DefaultBackupPlaces(ConfiguredStorageFolder()) : roots);
    catalogue.Fill();
    const std::vector<BackupInfo>& rows = catalogue.rows();

    // Each job writes only its own row's entry; the wait orders the writes
    // before the reads below.
    std::vector<int64_t> sizes(rows.size(), -1);
    catalogue.StartSizeJobs([&sizes](size_t row, int64_t bytes, const std::string&) { sizes[row] = bytes; });
    catalogue.WaitForSizeJobs();

    for (size_t i = 0; i < rows.size(); ++i) {
        const BackupInfo& row = rows[i];
        const std::string sizeText = sizes[i] >= 0 ? SizeText(static_cast<uint64_t>(sizes[i])) : std::string();
        if (json) {
            Json::Value line(Json::objectValue);
            line["folder"] = platform::AnsiToUtf8(row.folder);
            line["device_name"] = platform::SanitizeUtf8(row.deviceName);
            line["last_backup"] = BackupTimeText(row.lastBackup);
            line["system_version"] = platform::SanitizeUtf8(row.systemVersion);
            line["model"] = platform::SanitizeUtf8(row.model);
            line["size"] = sizes[i] >= 0 ? Json::Value(static_cast<Json::Int64>(sizes[i])) : Json::Value();
            line["size_text"] = sizeText;
            line["encrypted"] = row.encrypted;
            WriteJsonLine(out, line);
        } else {
            out << PlainField(platform::Utf8ToAnsi(row.deviceName)) << '\t'
                << PlainField(platform::Utf8ToAnsi(row.model)) << '\t'
                << PlainField(platform::Utf8ToAnsi(row.systemVersion)) << '\t'
                << PlainField(BackupTimeText(row.lastBackup)) << '\t' << PlainField(sizeText) << '\t'
                << PlainField(row.folder) << '\n';
        }
    }
    return 0;
}
