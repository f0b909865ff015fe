// The export of the category an analysis produced: hands the selected
// entries to the extractor that built them.
#pragma once

#include "analysis/category_result.h"
#include "export/export_run.h"

// The export operation of `result`'s category; the result must stay alive
// (no new analysis) until the export has ended. Categories without an
// extractor export nothing.
ExportOperation CategoryExportOperation(CategoryResult& result);

// The device name that the backup's Info.plist gives (UTF-8), or empty.
std::string BackupDeviceName(const std::string& backupFolder);
