// tarvenix analyse BACKUP CATEGORY [--json] [--trace]: runs one analysis as
// the window would and prints the record list: partners with their items,
// records without a partner as items of their own, and a summary.
#include <json/value.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <variant>

#include "categories/record_names.h"
#include "cli/command_analysis.h"
#include "cli/command_config.h"
#include "cli/commands.h"
#include "cli/json_lines.h"
#include "model/time_text.h"
#include "platform/text_codec.h"

namespace {

constexpr const char* kUsage = "usage: tarvenix analyse BACKUP CATEGORY [--json] [--trace]";

std::string Utf8(const std::wstring* text) { return text ? platform::WideToUtf8(*text) : std::string(); }

// Lines are written by hand, keys in sorted order as before: a store of a
// million messages prints in seconds, not in the minutes a document tree per
// line costs.
void AppendKey(std::string& line, const char* key) {
    line += line.size() > 1 ? ",\"" : "\"";
    line += key;
    line += "\":";
}

void AppendFields(std::string& line, const BaseItem& item) {
    RecordFieldList fields;
    item.ListFields(fields);
    std::sort(fields.begin(), fields.end(),
              [](const RecordField& a, const RecordField& b) { return std::strcmp(a.name, b.name) < 0; });
    line += '{';
    for (size_t i = 0; i < fields.size(); ++i) {
        const RecordField& field = fields[i];
        if (i) line += ',';
        AppendJsonString(line, field.name);
        line += ':';
        if (const auto* number = std::get_if<int64_t>(&field.value))
            AppendJsonInteger(line, *number);
        else if (const auto* real = std::get_if<double>(&field.value))
            AppendJsonReal(line, *real);
        else
            AppendJsonText(line, std::get<std::string>(field.value));
    }
    line += '}';
}

// `partnerName`: the partner's shown name as UTF-8, made once per partner.
void WriteItemLine(std::ostream& out, std::string& line, const BaseItem& item, const std::string* partnerName) {
    line = "{";
    AppendKey(line, "deleted");
    line += item.deleted ? "true" : "false";
    AppendKey(line, "fields");
    AppendFields(line, item);
    // Where a carved record lies, so that an examiner can find its bytes.
    if (item.carvedPage != 0) {
        AppendKey(line, "offset");
        AppendJsonInteger(line, static_cast<int64_t>(item.carvedOffset));
        AppendKey(line, "page");
        AppendJsonInteger(line, item.carvedPage);
    }
    AppendKey(line, "partner");
    if (partnerName)
        AppendJsonText(line, *partnerName);
    else
        line += "null";
    AppendKey(line, "subtitle");
    AppendJsonText(line, Utf8(item.subtitle));
    AppendKey(line, "time");
    AppendJsonReal(line, item.time);
    AppendKey(line, "time_text");
    AppendJsonText(line, TimeText(static_cast<int64_t>(item.time)));
    AppendKey(line, "title");
    AppendJsonText(line, platform::WideToUtf8(RecordName(item)));
    AppendKey(line, "type");
    line += "\"item\"}\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void PrintItem(std::ostream& out, std::string& line, const BaseItem& item, const std::string* partnerName,
               bool json) {
    if (json) {
        WriteItemLine(out, line, item, partnerName);
        return;
    }
    out << (partnerName ? "  " : "") << (item.deleted ? "[deleted] " : "") << TimeText(static_cast<int64_t>(item.time))
        << '\t' << platform::WideToUtf8(RecordName(item)) << '\t' << Utf8(item.subtitle) << '\n';
}

// A notice is a JSON line among the records, or one line on stderr.
void PrintNotice(std::ostream& out, const AnalysisNotice& notice, bool json) {
    if (!json) {
        out << "tarvenix analyse: " << notice.code << ": " << notice.file << " table " << notice.table;
        if (!notice.missing.empty()) {
            out << " lacks";
            for (const std::string& column : notice.missing) out << ' ' << column;
        }
        out << '\n';
        return;
    }
    auto list = [](const std::vector<std::string>& names) {
        Json::Value array(Json::arrayValue);
        for (const std::string& name : names) array.append(platform::SanitizeUtf8(name));
        return array;
    };
    Json::Value line(Json::objectValue);
    line["type"] = "notice";
    line["code"] = notice.code;
    line["file"] = platform::SanitizeUtf8(notice.file);
    line["table"] = platform::SanitizeUtf8(notice.table);
    line["columns"] = list(notice.columns);
    line["missing"] = list(notice.missing);
    WriteJsonLine(out, line);
}

}  // namespace

int RunAnalyseCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    bool json = false;
    bool trace = false;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (arg == "--trace") {
            trace = true;
        } else if (!arg.empty() && arg[0] == '-') {
            err << "tarvenix analyse: unknown option '" << arg << "'; " << kUsage << '\n';
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        err << "tarvenix analyse: needs a backup folder and a category; " << kUsage << '\n';
        return 2;
    }
    const int category = ParseCategory(positional[1]);
    if (category < 0) {
        err << "tarvenix analyse: unknown category '" << positional[1] << "'; " << kUsage << '\n';
        return 2;
    }
    if (!LoadCommandConfiguration("analyse", err)) return 1;

    CommandAnalysis analysis(trace ? &err : nullptr, isatty(STDERR_FILENO) ? &err : nullptr);
    if (!analysis.Run(positional[0], category)) {
        err << "tarvenix analyse: " << platform::WideToUtf8(analysis.Message()) << '\n';
        return 1;
    }

    for (const AnalysisNotice& notice : analysis.Notices()) PrintNotice(json ? out : err, notice, json);

    size_t partners = 0, items = 0, deleted = 0;
    std::string line;  // reused for every line
    for (const BaseItem* entry : analysis.Records()) {
        const FriendItem* partner = dynamic_cast<const FriendItem*>(entry);
        if (!partner) {
            ++items;
            deleted += entry->deleted ? 1 : 0;
            PrintItem(out, line, *entry, nullptr, json);
            continue;
        }
        ++partners;
        const std::string partnerName = platform::WideToUtf8(RecordName(*partner));
        if (json) {
            Json::Value partnerLine(Json::objectValue);
            partnerLine["type"] = "partner";
            partnerLine["title"] = platform::SanitizeUtf8(partnerName);
            partnerLine["deleted"] = partner->deleted != 0;
            partnerLine["deleted_count"] = partner->deletedCount;
            partnerLine["items"] = Json::UInt64(partner->items.size());
            WriteJsonLine(out, partnerLine);
        } else {
            out << (partner->deleted ? "[deleted] " : "") << partnerName << "\t"
                << partner->items.size() << " items, " << partner->deletedCount << " deleted\n";
        }
        for (const BaseItem* item : partner->items) {
            ++items;
            deleted += item->deleted ? 1 : 0;
            PrintItem(out, line, *item, &partnerName, json);
        }
    }
    if (json) {
        Json::Value summary(Json::objectValue);
        summary["type"] = "summary";
        summary["page"] = analysis.Page();
        summary["partners"] = Json::UInt64(partners);
        summary["items"] = Json::UInt64(items);
        summary["deleted"] = Json::UInt64(deleted);
        WriteJsonLine(out, summary);
    } else {
        out << "page " << analysis.Page() << ": " << partners << " partners, " << items << " items, " << deleted
            << " deleted\n";
    }
    return 0;
}
