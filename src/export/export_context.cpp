#include "export/export_context.h"

#include "export/chat_export_writer.h"
#include "platform/text_codec.h"

namespace {

TableExportTarget TableTarget(int category, const ExportLayout& layout, const CategoryExportTexts& texts,
                              const std::string& deviceFolder, const std::string& appFolder) {
    TableExportTarget target;
    target.layout = layout;
    target.title = platform::Utf8ToWide(deviceFolder) + L" " + texts.name;
    target.markerSource = DeletedMarkerSource(appFolder);
    target.advancePerRow = !IsChatExportCategory(category);
    return target;
}

}  // namespace

ExportContext::ExportContext(int categoryId, const ExportLayout& folders, const CategoryExportTexts& categoryTexts,
                             const std::string& deviceFolder, std::vector<BaseItem*> selectedEntries,
                             const std::string& applicationFolder, ExportProgress& exportProgress)
    : category(categoryId),
      layout(folders),
      texts(categoryTexts),
      deviceFolderName(deviceFolder),
      selected(std::move(selectedEntries)),
      appFolder(applicationFolder),
      progress(exportProgress),
      table(TableTarget(categoryId, folders, categoryTexts, deviceFolder, applicationFolder), exportProgress),
      copies(names) {}
