#include "export/export_run.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "export/chat_export_writer.h"
#include "export/export_files.h"
#include "model/category_id.h"
#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "config/language_text.h"
#include "runtime/usage_event.h"
#include "config/user_settings_file.h"

namespace {

constexpr int kUsageEventExportEnd = 15;

// Why `folder` could not be made: the first piece of its path that is there
// but no folder, else what creating it says.
std::string FolderFailure(const std::string& folder) {
    std::error_code error;
    std::filesystem::path made;
    for (const std::filesystem::path& piece : std::filesystem::u8path(folder)) {
        made /= piece;
        if (std::filesystem::exists(made, error) && !std::filesystem::is_directory(made, error))
            return made.u8string() + " is not a folder";
    }
    std::filesystem::create_directories(std::filesystem::u8path(folder), error);
    return error ? error.message() : std::string("cannot be created");
}

}  // namespace

std::vector<BaseItem*> SelectedEntries(const std::vector<BaseItem*>& entries) {
    std::vector<BaseItem*> selected;
    for (BaseItem* entry : entries)
        if (entry && entry->selected) selected.push_back(entry);
    return selected;
}

ExportReport StartExport(const ExportSource& source, const std::vector<BaseItem*>& entries, ExportUi& ui) {
    const std::vector<BaseItem*> selected = SelectedEntries(entries);
    if (selected.empty()) {
        ui.ShowMessage(LanguageText(L"ExportAtLeastOne"), LanguageText(L"Prompt"), LanguageText(L"OK"));
        return {};
    }

    std::string preset = ReadStorageSetting("SavePath");
    if (preset.empty()) preset = platform::DocumentsFolder();
    const std::string root = ui.ChooseFolder(LanguageText(L"SelectDir"), preset);
    if (root.empty()) return {};
    // The backup is evidence: nothing is ever written into it.
    if (!source.backupFolder.empty() && platform::IsInsideFolder(root, source.backupFolder)) {
        ui.ShowMessage(LanguageText(L"ExportIntoBackup"), LanguageText(L"Prompt"), LanguageText(L"OK"));
        return {};
    }
    WriteStorageSetting("SavePath", root);

    ExportReport report;
    ui.RunWithProgress(LanguageText(L"ExportProgress"), [&](const ExportProgressSink& sink) {
        ExportProgress progress(sink);
        report = RunExport(source, selected, root, progress, ui);
    });
    return report;
}

ExportReport RunExport(const ExportSource& source, const std::vector<BaseItem*>& selected,
                      const std::string& rootFolder, ExportProgress& progress, ExportUi& ui, const std::string& day) {
    TranslateCategoryKeys();
    const CategoryExportTexts texts = CategoryTexts(source.category);
    const std::string appFolder = source.appFolder.empty() ? platform::ApplicationFolder() : source.appFolder;
    const std::string deviceFolder = DeviceFolderName(source.deviceName, source.backupFolder);
    const ExportLayout layout =
        MakeExportLayout(rootFolder, deviceFolder, day.empty() ? ExportDayText(std::time(nullptr)) : day, texts);
    if (!MakeExportFolder(layout.categoryFolder)) {
        ExportReport refused;
        refused.ran = true;
        refused.Fail(layout.categoryFolder, "create folder: " + FolderFailure(layout.categoryFolder));
        return refused;
    }

    ExportContext context(source.category, source.kind, layout, texts, deviceFolder, selected, appFolder, progress);
    progress.Set(2);
    if (source.operation) source.operation(context);

    if (source.kind == ExportKind::kTable) {
        context.table.Finish();
    } else if (source.kind == ExportKind::kChatPages) {
        const ChatExportTarget target{source.chatHeaderKey, layout, texts, appFolder};
        WriteChatExport(context.chat, target, context.names, context.copies, progress);
    }

    ExportReport report = context.report;
    report.ran = true;
    report.folder = layout.categoryFolder;
    if (report.Succeeded()) ui.OpenFolder(layout.categoryFolder);
    progress.Set(100);
    ReportUsageEvent(kUsageEventExportEnd,
                     FramedUsageText("recovery end:" + std::to_string(selected.size())));
    return report;
}
