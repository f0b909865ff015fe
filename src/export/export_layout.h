// Where an export goes, under the folder the user chose (R):
//   R/<device folder>/<YYYY-MM-DD>/<category name>/          the category's export folder
//     <text of FormFormat>/<export name>.csv                   table categories
//     <text of WebFormat>/<export name>.html
//     <text of WebFormat>/image/DeleteFlag.png                 when a deleted row was written
// Every level is a single safe name, so nothing lands outside R.
#pragma once

#include <ctime>
#include <string>

#include "export/category_export_texts.h"

struct ExportLayout {
    std::string categoryFolder;
    std::string csvFolder;
    std::string webFolder;
    std::string csvFile;
    std::string htmlFile;
    std::string imageFolder;  // holds the deleted-row marker
    std::string markerFile;
};

// The device level: the device name the window knows for the backup, else
// the text of "DesigDir" followed by the backup folder's last component;
// made a safe name (UTF-8).
std::string DeviceFolderName(const std::string& deviceName, const std::string& backupFolder);

// "%04d-%02d-%02d" of the local day of `when`.
std::string ExportDayText(std::time_t when);

ExportLayout MakeExportLayout(const std::string& root, const std::string& deviceFolder, const std::string& day,
                              const CategoryExportTexts& texts);

// The marker picture shipped with the program: <application folder>/skin/html/DeleteFlag.png.
std::string DeletedMarkerSource(const std::string& appFolder);
