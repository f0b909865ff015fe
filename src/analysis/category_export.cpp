#include "analysis/category_export.h"

#include "backup/info_plist_facts.h"
#include "categories/category_registry.h"
#include "platform/path_util.h"

ExportOperation CategoryExportOperation(CategoryResult& result) {
    const CategoryExtraction* extraction = Category(result.category).extraction;
    if (!extraction || (!extraction->exportRows && !extraction->exportWithFiles)) return ExportOperation();
    return [&result, extraction](ExportContext& context) {
        if (!result.Records()) return;
        if (extraction->exportWithFiles)
            extraction->exportWithFiles(context, result);
        else
            extraction->exportRows(context.table, context.selected);
    };
}

std::string BackupDeviceName(const std::string& backupFolder) {
    std::string content;
    if (!platform::ReadWholeFile(platform::JoinPath(backupFolder, "Info.plist"), content)) return std::string();
    return ReadInfoPlistFacts(content).deviceName;
}

ExportSource CategoryExportSource(int category, CategoryResult* result, const std::string& backupFolder,
                                  const std::string& deviceName, const std::string& appFolder) {
    ExportSource source;
    source.category = category;
    source.kind = Category(category).exportKind;
    source.chatHeaderKey = Category(category).chatHeaderKey;
    source.backupFolder = backupFolder;
    source.deviceName = deviceName.empty() ? BackupDeviceName(backupFolder) : deviceName;
    source.appFolder = appFolder;
    if (result) source.operation = CategoryExportOperation(*result);
    return source;
}

ExportSource AnalysisExportSource(AnalysisRun& run, const std::string& deviceName, const std::string& appFolder) {
    return CategoryExportSource(run.Category(), run.Result(), run.BackupFolder(), deviceName, appFolder);
}
