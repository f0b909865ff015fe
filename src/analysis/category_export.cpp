#include "analysis/category_export.h"

#include "backup/info_plist_facts.h"
#include "extract/system/address_book_db.h"
#include "extract/system/call_history_db.h"
#include "extract/system/message_db.h"
#include "model/category_id.h"
#include "platform/path_util.h"

ExportOperation CategoryExportOperation(CategoryResult& result) {
    return [&result](ExportContext& context) {
        switch (result.category) {
            case kCategoryCallHistory:
                if (result.calls) result.calls->ExportCalls(context.table, context.selected);
                break;
            case kCategoryContacts:
                if (result.contacts) result.contacts->ExportContacts(context.table, context.selected);
                break;
            case kCategoryMessages:
                if (result.messages) result.messages->ExportMessages(context.table, context.selected);
                break;
            default:
                break;
        }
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
    source.backupFolder = backupFolder;
    source.deviceName = deviceName.empty() ? BackupDeviceName(backupFolder) : deviceName;
    source.appFolder = appFolder;
    if (result) source.operation = CategoryExportOperation(*result);
    return source;
}

ExportSource AnalysisExportSource(AnalysisRun& run, const std::string& deviceName, const std::string& appFolder) {
    return CategoryExportSource(run.Category(), run.Result(), run.BackupFolder(), deviceName, appFolder);
}
