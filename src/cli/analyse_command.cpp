// tarvenix analyse BACKUP CATEGORY [--json] [--trace]: runs one analysis as
// the window would and prints the record list: partners with their items,
// records without a partner as items of their own, and a summary.
#include <json/value.h>
#include <unistd.h>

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

Json::Value FieldsOf(const BaseItem& item) {
    RecordFieldList fields;
    item.ListFields(fields);
    Json::Value object(Json::objectValue);
    for (const RecordField& field : fields) {
        if (const auto* number = std::get_if<int64_t>(&field.value))
            object[field.name] = Json::Int64(*number);
        else if (const auto* real = std::get_if<double>(&field.value))
            object[field.name] = *real;
        else
            object[field.name] = platform::SanitizeUtf8(std::get<std::string>(field.value));
    }
    return object;
}

Json::Value ItemLine(const BaseItem& item, const FriendItem* partner) {
    Json::Value line(Json::objectValue);
    line["type"] = "item";
    line["partner"] = partner ? Json::Value(platform::SanitizeUtf8(platform::WideToUtf8(RecordName(*partner)))) : Json::Value();
    line["deleted"] = item.deleted != 0;
    line["time"] = item.time;
    line["time_text"] = TimeText(static_cast<int64_t>(item.time));
    line["title"] = platform::SanitizeUtf8(platform::WideToUtf8(RecordName(item)));
    line["subtitle"] = platform::SanitizeUtf8(Utf8(item.subtitle));
    // Where a carved record lies, so that an examiner can find its bytes.
    if (item.carvedPage != 0) {
        line["page"] = Json::UInt(item.carvedPage);
        line["offset"] = Json::UInt64(item.carvedOffset);
    }
    line["fields"] = FieldsOf(item);
    return line;
}

void PrintItem(std::ostream& out, const BaseItem& item, const FriendItem* partner, bool json) {
    if (json) {
        WriteJsonLine(out, ItemLine(item, partner));
        return;
    }
    out << (partner ? "  " : "") << (item.deleted ? "[deleted] " : "")
        << TimeText(static_cast<int64_t>(item.time)) << '\t' << platform::WideToUtf8(RecordName(item)) << '\t' << Utf8(item.subtitle)
        << '\n';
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
    for (const BaseItem* entry : analysis.Records()) {
        const FriendItem* partner = dynamic_cast<const FriendItem*>(entry);
        if (!partner) {
            ++items;
            deleted += entry->deleted ? 1 : 0;
            PrintItem(out, *entry, nullptr, json);
            continue;
        }
        ++partners;
        if (json) {
            Json::Value line(Json::objectValue);
            line["type"] = "partner";
            line["title"] = platform::SanitizeUtf8(platform::WideToUtf8(RecordName(*partner)));
            line["deleted"] = partner->deleted != 0;
            line["deleted_count"] = partner->deletedCount;
            line["items"] = Json::UInt64(partner->items.size());
            WriteJsonLine(out, line);
        } else {
            out << (partner->deleted ? "[deleted] " : "") << platform::WideToUtf8(RecordName(*partner)) << "\t" << partner->items.size()
                << " items, " << partner->deletedCount << " deleted\n";
        }
        for (const BaseItem* item : partner->items) {
            ++items;
            deleted += item->deleted ? 1 : 0;
            PrintItem(out, *item, partner, json);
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
