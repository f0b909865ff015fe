// The notice in our skin after an export: what was written and where, with a
// button that opens the folder; or the file that failed and what was
// written before it.
#pragma once

#include <QWidget>

#include "export/export_report.h"
#include "shell/desktop/message_dialog.h"

// Sets `dialog` up for `report`: "open folder" and "OK" when there is a
// folder to open (a two-button prompt), else "OK" alone.
void PrepareExportNotice(CMessageDialog& dialog, const ExportReport& report);

// Shows the notice modally over `owner` and opens the folder when asked.
// Nothing is shown for an export that did not run.
void ShowExportNotice(QWidget* owner, const ExportReport& report);
