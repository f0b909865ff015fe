#include "export/export_layout.h"

#include <cstdio>

#include "export/safe_file_name.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/language_text.h"

std::string DeviceFolderName(const std::string& deviceName, const std::string& backupFolder) {
    std::wstring name = platform::Utf8ToWide(deviceName);
    if (name.empty())
        name = LanguageText(L"DesigDir") + platform::Utf8ToWide(platform::FileNameOf(backupFolder));
    return SafeReadableFileName(name, "Device");
}

std::string ExportDayText(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local)) return "0000-00-00";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

ExportLayout MakeExportLayout(const std::string& root, const std::string& deviceFolder, const std::string& day,
                              const CategoryExportTexts& texts) {
    using platform::JoinPath;
    ExportLayout layout;
    layout.categoryFolder = JoinPath(JoinPath(JoinPath(root, SafeReadableFileName(platform::Utf8ToWide(deviceFolder), "Device")),
                                              SafeReadableFileName(platform::Utf8ToWide(day), "day")),
                                     SafeReadableFileName(texts.name, "Export"));
    layout.csvFolder = JoinPath(layout.categoryFolder, SafeReadableFileName(LanguageText(L"FormFormat"), "CSV"));
    layout.webFolder = JoinPath(layout.categoryFolder, SafeReadableFileName(LanguageText(L"WebFormat"), "HTML"));
    const std::string fileName = SafeReadableFileName(texts.exportName, "Export");
    layout.csvFile = JoinPath(layout.csvFolder, fileName + ".csv");
    layout.htmlFile = JoinPath(layout.webFolder, fileName + ".html");
    layout.imageFolder = JoinPath(layout.webFolder, "image");
    layout.markerFile = JoinPath(layout.imageFolder, "DeleteFlag.png");
    return layout;
}

std::string DeletedMarkerSource(const std::string& appFolder) {
    return platform::JoinPath(appFolder, "skin/html/DeleteFlag.png");
}
