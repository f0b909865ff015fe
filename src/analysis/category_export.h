// The export of the category an analysis produced: hands the selected
// entries to the extractor that built them.
#pragma once

#include "analysis/analysis_run.h"
#include "categories/category_result.h"
#include "export/export_run.h"

// The export operation of `result`'s category; the result must stay alive
// (no new analysis) until the export has ended. Categories without an
// extractor export nothing.
ExportOperation CategoryExportOperation(CategoryResult& result);

// The device name that the backup's Info.plist gives (UTF-8), or empty.
std::string BackupDeviceName(const std::string& backupFolder);

// What the export of `result` (the records of `category` analysed from
// `backupFolder`; may be null) writes: the device name (`deviceName`, else
// the backup's own), the folder holding skin/html, and the category's export
// operation. The result must stay alive until the export has ended.
ExportSource CategoryExportSource(int category, CategoryResult* result, const std::string& backupFolder,
                                  const std::string& deviceName, const std::string& appFolder);

// What the export button of the last run of `run` exports: its category and
// backup, the device name (`deviceName`, else the backup's own), the folder
// holding skin/html, and the category's export operation. The run must not
// start again until the export has ended.
ExportSource AnalysisExportSource(AnalysisRun& run, const std::string& deviceName, const std::string& appFolder);
