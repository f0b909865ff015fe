#include "export/export_context.h"

#include "platform/text_codec.h"

namespace {

TableExportTarget TableTarget(ExportKind kind, const ExportLayout& layout, const CategoryExportTexts& texts,
                              const std::string& deviceFolder, const std::string& appFolder, ExportReport& report) {
    TableExportTarget target;
    target.report = &report;
    target.layout = layout;
    target.title = platform::Utf8ToWide(deviceFolder) + L" " + texts.name;
    target.markerSource = DeletedMarkerSource(appFolder);
    target.advancePerRow = kind != ExportKind::kChatPages;
    return target;
}

}  // namespace

ExportContext::ExportContext(int categoryId, ExportKind kind, const ExportLayout& folders, const CategoryExportTexts& categoryTexts,
                             const std::string& deviceFolder, std::vector<BaseItem*> selectedEntries,
                             const std::string& applicationFolder, ExportProgress& exportProgress)
    : category(categoryId),
      layout(folders),
      texts(categoryTexts),
      deviceFolderName(deviceFolder),
      selected(std::move(selectedEntries)),
      appFolder(applicationFolder),
      progress(exportProgress),
      table(TableTarget(kind, folders, categoryTexts, deviceFolder, applicationFolder, report), exportProgress),
      copies(names) {}
