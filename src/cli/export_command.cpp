// tarvenix export BACKUP CATEGORY --out DIR [--select all|I,J,...]: analyses
// the category as the window would, ticks the chosen top-level entries (all
// by default) and runs the export of the window's export button into DIR,
// which stands in for the folder chooser. Prints the category's export folder.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "analysis/category_export.h"
#include "cli/backup_password.h"
#include "cli/command_analysis.h"
#include "cli/command_config.h"
#include "cli/config_folder.h"
#include "cli/commands.h"
#include "cli/number_list.h"
#include "export/printing_export_ui.h"
#include "platform/text_codec.h"
#include "view/empty_result_text.h"

namespace {

constexpr const char* kUsage = "usage: tarvenix export BACKUP CATEGORY --out DIR [--select all|I,J,...] [--password-file FILE]";

// Keeps the message a window would show, so that a refused export ends on
// one line that says why.
class CommandExportUi : public PrintingExportUi {
public:
    using PrintingExportUi::PrintingExportUi;
    void ShowMessage(const std::wstring& text, const std::wstring&, const std::wstring&) override { said_ = text; }
    const std::wstring& Said() const { return said_; }

private:
    std::wstring said_;
};

// "<file>: <why> (<n> records in <m> files written to <folder>)"
std::string FailureLine(const ExportReport& report) {
    std::string line = report.failedFile + ": " + report.failure;
    if (!report.folder.empty())
        line += " (" + std::to_string(report.records) + " records in " + std::to_string(report.files) +
                " files written to " + report.folder + ")";
    return line;
}

}  // namespace

int RunExportCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    std::string folder, selection = "all", passwordFile;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "--out" || arg == "--select") && i + 1 < args.size()) {
            (arg == "--out" ? folder : selection) = args[++i];
        } else if (arg == kPasswordFileOption && i + 1 < args.size()) {
            passwordFile = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            err << "tarvenix export: unknown or incomplete option '" << arg << "'; " << kUsage << '\n';
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2 || folder.empty()) {
        err << "tarvenix export: needs a backup folder, a category and --out DIR; " << kUsage << '\n';
        return 2;
    }
    const int category = ParseCategory(positional[1]);
    if (category < 0) {
        err << "tarvenix export: unknown category '" << positional[1] << "'; " << kUsage << '\n';
        return 2;
    }
    std::vector<size_t> indexes;
    if (selection != "all" && !ParseNumberList(selection, indexes)) {
        err << "tarvenix export: --select takes 'all' or indexes such as 0,2,5; " << kUsage << '\n';
        return 2;
    }
    if (!LoadCommandConfiguration("export", err)) return 1;
    std::string locked;
    if (!UnlockBackupForCommand(positional[0], passwordFile, isatty(STDERR_FILENO) ? &err : nullptr, locked)) {
        err << "tarvenix export: " << positional[0] << ": " << locked << '\n';
        return 1;
    }

    CommandAnalysis analysis(nullptr, nullptr);
    if (!analysis.Run(positional[0], category, &err)) {
        err << "tarvenix export: " << positional[0] << ": " << platform::WideToUtf8(analysis.Message()) << '\n';
        return 1;
    }
    // Nothing to export: say which of the empty pages it is.
    if (analysis.Empty().kind != EmptyKind::kNone) {
        err << "tarvenix export: " << platform::WideToUtf8(EmptyResultText(analysis.Empty())) << '\n';
        return 1;
    }
    std::vector<BaseItem*> entries(analysis.Records().begin(), analysis.Records().end());
    for (BaseItem* entry : entries) entry->selected = selection == "all" ? 1 : 0;
    for (size_t index : indexes) {
        if (index >= entries.size()) {
            err << "tarvenix export: no entry " << index << "; the list holds " << entries.size() << '\n';
            return 2;
        }
        entries[index]->selected = 1;
    }

    // skin/html lies beside the configuration.
    const ExportSource source =
        CategoryExportSource(category, analysis.Result(), positional[0], std::string(), CommandConfigFolder());

    // Messages and the opened folder go to stderr; stdout holds only the folder.
    CommandExportUi ui(err, folder);
    const ExportReport report = StartExport(source, entries, ui);
    if (!report.ran) {
        err << "tarvenix export: "
            << (ui.Said().empty() ? std::string("nothing was exported") : platform::WideToUtf8(ui.Said())) << '\n';
        return 1;
    }
    if (!report.Succeeded()) {
        err << "tarvenix export: " << FailureLine(report) << '\n';
        return 1;
    }
    if (report.skipped != 0)
        err << "tarvenix export: " << report.skipped << " file(s) skipped: not in the backup or not readable\n";
    out << report.folder << '\n';
    return 0;
}
