// The notice a finished export ends on, in the current language: how many
// records and files went where, or which file failed and what was written
// before it.
#pragma once

#include <string>

#include "export/export_report.h"

std::wstring ExportReportText(const ExportReport& report);
