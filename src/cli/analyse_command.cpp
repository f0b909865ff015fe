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
#include <vector>

#include "categories/record_names.h"
#include "cli/backup_password.h"
#include "cli/command_analysis.h"
#include "extract/system/record_time_text.h"
#include "cli/command_config.h"
#include "cli/commands.h"
#include "cli/json_lines.h"
#include "model/time_text.h"
#include "platform/text_codec.h"
#include "view/empty_result_text.h"

namespace {

constexpr const char* kUsage = "usage: tarvenix analyse BACKUP CATEGORY [--json] [--trace] [--password-file FILE]";

std::string_view TextOf(const std::string* utf8) { return utf8 ? std::string_view(*utf8) : std::string_view(); }

// Writes the JSON lines of partners and items by hand, keys in sorted order:
// a store of a million messages prints in seconds, not in the minutes a
// document tree per line costs. Lines collect in one buffer that goes out in
// large pieces, and consecutive items share what they can: their field
// list's room and the UTF-8 of their own name (the messages of one partner
// share it).
std::string RecordTimeUtf8(const BaseItem& item) {
    std::string text;
    if (item.wallClock)
        AppendWallClockDateTimeText(text, item.time);
    else
        AppendRecordDateTimeText(text, item.time);
    return text;
}

class ItemLineWriter {
public:
    explicit ItemLineWriter(std::ostream& out) : out_(out) {}
    ~ItemLineWriter() { Flush(); }

    // `partnerName`: the partner's shown name as UTF-8, made once per partner.
    void Write(const BaseItem& item, const std::string* partnerName) {
        lineStart_ = line_.size();
        line_ += '{';
        AppendKey("deleted");
        line_ += item.deleted ? "true" : "false";
        AppendKey("fields");
        AppendFields(item);
        if (item.origin == RecordOrigin::kWalFrame) {
            AppendKey("frame");
            AppendJsonInteger(line_, item.carvedPage);
        }
        // A record rebuilt from a freed cell says which values were inferred or lost.
        if (item.inferred) {
            AppendKey("inferred");
            line_ += '[';
            for (size_t i = 0; i < item.inferred->size(); ++i) {
                if (i) line_ += ", ";
                AppendJsonText(line_, (*item.inferred)[i]);
            }
            line_ += ']';
        }
        // Where a carved record lies, so that an examiner can find its bytes.
        if (item.carvedPage != 0) {
            AppendKey("offset");
            AppendJsonInteger(line_, static_cast<int64_t>(item.carvedOffset));
            if (item.origin != RecordOrigin::kWalFrame) {
                AppendKey("page");
                AppendJsonInteger(line_, item.carvedPage);
            }
        }
        if (item.inferred) {
            AppendKey("partial");
            line_ += "true";
        }
        AppendKey("partner");
        if (partnerName)
            AppendJsonText(line_, *partnerName);
        else
            line_ += "null";
        // Read elsewhere than the store's own pages as SQLite keeps them.
        if (item.origin != RecordOrigin::kStore) {
            AppendKey("source");
            line_ += item.origin == RecordOrigin::kWalFrame ? "\"wal\"" : "\"damaged_store\"";
        }
        AppendKey("subtitle");
        AppendJsonText(line_, TextOf(item.subtitle));
        AppendKey("time");
        AppendJsonReal(line_, item.time);
        AppendKey("time_text");
        line_ += '"';  // digits, dashes, colons and spaces: nothing to escape
        if (item.wallClock)
            AppendWallClockDateTimeText(line_, item.time);
        else
            AppendRecordDateTimeText(line_, item.time);
        line_ += '"';
        AppendKey("title");
        AppendJsonText(line_, Title(item));
        AppendKey("type");
        line_ += "\"item\"}\n";
        if (line_.size() >= kFlushBytes) Flush();
    }

    void WritePartner(const FriendItem& partner, const std::string& name) {
        lineStart_ = line_.size();
        line_ += '{';
        AppendKey("deleted");
        line_ += partner.deleted ? "true" : "false";
        AppendKey("deleted_count");
        AppendJsonInteger(line_, partner.deletedCount);
        AppendKey("items");
        AppendJsonInteger(line_, static_cast<int64_t>(partner.items.size()));
        AppendKey("title");
        AppendJsonText(line_, name);
        AppendKey("type");
        line_ += "\"partner\"}\n";
    }

    void Flush() {
        out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
        line_.clear();
    }

private:
    static constexpr size_t kFlushBytes = 1 << 20;

    void AppendKey(const char* key) {
        line_ += line_.size() > lineStart_ + 1 ? ",\"" : "\"";
        line_ += key;
        line_ += "\":";
    }

    void AppendFields(const BaseItem& item) {
        fields_.clear();
        item.ListFields(fields_);
        SortFieldNames();
        line_ += '{';
        for (size_t i = 0; i < fields_.size(); ++i) {
            const RecordField& field = fields_[order_[i]];
            if (i) line_ += ',';
            AppendJsonText(line_, field.name);
            line_ += ':';
            if (const auto* number = std::get_if<int64_t>(&field.value))
                AppendJsonInteger(line_, *number);
            else if (const auto* real = std::get_if<double>(&field.value))
                AppendJsonReal(line_, *real);
            else if (const auto* view = std::get_if<std::string_view>(&field.value))
                AppendJsonText(line_, *view);
            else
                AppendJsonText(line_, std::get<std::string>(field.value));
        }
        line_ += '}';
    }

    // Fields go out by name. Records of one kind list the same names in the
    // same order, so the order is worked out again only when they change.
    void SortFieldNames() {
        bool same = fields_.size() == names_.size();
        for (size_t i = 0; same && i < fields_.size(); ++i) same = fields_[i].name == names_[i];
        if (same) return;
        names_.clear();
        for (const RecordField& field : fields_) names_.push_back(field.name);
        order_.resize(names_.size());
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        std::sort(order_.begin(), order_.end(),
                  [&](size_t a, size_t b) { return std::strcmp(names_[a], names_[b]) < 0; });
    }

    const std::string& Title(const BaseItem& item) {
        const ShownName name = ShownNameOf(item);
        if (name.own && name.own == titleOf_) return title_;
        titleOf_ = name.own;
        title_ = platform::WideToUtf8(RecordName(item));
        return title_;
    }

    std::ostream& out_;
    std::string line_;
    size_t lineStart_ = 0;
    RecordFieldList fields_;
    std::vector<const char*> names_;  // the field names order_ was made for
    std::vector<size_t> order_;       // fields_ indexes, sorted by name
    const std::wstring* titleOf_ = nullptr;  // whose own name title_ holds; null: none
    std::string title_;
};

void PrintItem(std::ostream& out, const BaseItem& item, const std::string* partnerName) {
    out << (partnerName ? "  " : "") << (item.deleted ? "[deleted] " : "") << RecordTimeUtf8(item)
        << '\t' << platform::WideToUtf8(RecordName(item)) << '\t' << TextOf(item.subtitle) << '\n';
}

// A notice is a JSON line among the records, or one line on stderr.
void PrintNotice(std::ostream& out, const AnalysisNotice& notice, bool json) {
    if (!json) {
        out << "tarvenix analyse: " << notice.code << ": " << notice.file << " table " << notice.table;
        if (!notice.missing.empty()) {
            out << " lacks";
            for (const std::string& column : notice.missing) out << ' ' << column;
        }
        if (!notice.reason.empty()) out << ": " << notice.reason;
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
    if (!notice.reason.empty()) line["reason"] = platform::SanitizeUtf8(notice.reason);
    WriteJsonLine(out, line);
}

// Why the page shows no record: a JSON line before the summary, or one line
// on stderr in the user's language.
void PrintEmptyResult(std::ostream& out, std::ostream& err, const EmptyResult& empty, bool json) {
    if (empty.kind == EmptyKind::kNone) return;
    if (!json) {
        err << "tarvenix analyse: " << platform::WideToUtf8(EmptyResultText(empty)) << '\n';
        return;
    }
    Json::Value line(Json::objectValue);
    line["type"] = "notice";
    line["code"] = EmptyResultCode(empty.kind);
    if (!empty.file.empty()) line["file"] = platform::SanitizeUtf8(empty.file);
    if (!empty.listed.empty()) line["listed"] = platform::SanitizeUtf8(empty.listed);
    if (!empty.reason.empty()) line["reason"] = platform::SanitizeUtf8(empty.reason);
    WriteJsonLine(out, line);
}

}  // namespace

int RunAnalyseCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    bool json = false;
    bool trace = false;
    std::string passwordFile;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == kPasswordFileOption && i + 1 < args.size()) {
            passwordFile = args[++i];
        } else if (arg == "--json") {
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
    std::string locked;
    if (!UnlockBackupForCommand(positional[0], passwordFile, isatty(STDERR_FILENO) ? &err : nullptr, locked)) {
        err << "tarvenix analyse: " << positional[0] << ": " << locked << '\n';
        return 1;
    }

    CommandAnalysis analysis(trace ? &err : nullptr, isatty(STDERR_FILENO) ? &err : nullptr);
    if (!analysis.Run(positional[0], category, &err)) {
        err << "tarvenix analyse: " << positional[0] << ": " << platform::WideToUtf8(analysis.Message()) << '\n';
        return 1;
    }

    for (const AnalysisNotice& notice : analysis.Notices()) PrintNotice(json ? out : err, notice, json);

    size_t partners = 0, items = 0, deleted = 0;
    ItemLineWriter lines(out);
    const auto printItem = [&](const BaseItem& item, const std::string* partnerName) {
        ++items;
        deleted += item.deleted ? 1 : 0;
        if (json)
            lines.Write(item, partnerName);
        else
            PrintItem(out, item, partnerName);
    };
    for (const BaseItem* entry : analysis.Records()) {
        const FriendItem* partner = dynamic_cast<const FriendItem*>(entry);
        if (!partner) {
            printItem(*entry, nullptr);
            continue;
        }
        ++partners;
        const std::string partnerName = platform::WideToUtf8(RecordName(*partner));
        if (json) {
            lines.WritePartner(*partner, partnerName);
        } else {
            out << (partner->deleted ? "[deleted] " : "") << partnerName << "\t"
                << partner->items.size() << " items, " << partner->deletedCount << " deleted\n";
        }
        for (const BaseItem* item : partner->items) printItem(*item, &partnerName);
    }
    lines.Flush();
    PrintEmptyResult(out, err, analysis.Empty(), json);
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
