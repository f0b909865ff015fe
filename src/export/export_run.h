// The export of the entries ticked in the data view: the user picks a folder,
// a worker writes the category's files under
// <folder>/<device>/<day>/<category name>/ while a modal progress window is
// shown, and the folder is opened when it is done.
//
// The category's own export (formatting lines, gathering chats, copying
// media) is the caller's ExportOperation; this side provides the folders,
// the writers and the run around it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "export/export_context.h"
#include "export/export_kind.h"
#include "export/export_progress.h"
#include "export/export_report.h"
#include "export/export_ui.h"
#include "model/base_item.h"

// Table exports write through context.table; chat exports fill
// context.chat; file exports copy through context.copies into
// context.layout.categoryFolder.
using ExportOperation = std::function<void(ExportContext& context)>;

struct ExportSource {
    int category = 0;
    ExportKind kind = ExportKind::kNone;  // which writers run
    const wchar_t* chatHeaderKey = L"ExportWxHeader";  // the chat export's CSV header (language key)
    std::string deviceName;     // the device name known for the backup (UTF-8); may be empty
    std::string backupFolder;   // names the device level when the device name is unknown
    std::string appFolder;      // holds skin/html; empty: the program's own folder
    ExportOperation operation;  // the category's export
};

// The entries whose selection mark is set, in list order.
std::vector<BaseItem*> SelectedEntries(const std::vector<BaseItem*>& entries);

// UI thread, the data view's export command. With nothing selected shows the
// "ExportAtLeastOne" message and stops; otherwise asks for the folder
// (preset with "SavePath", else the Documents folder), remembers the choice
// as "SavePath", and runs the export under the "ExportProgress" window.
// Returns what the export did; `ran` is false when nothing was exported
// (nothing selected, cancelled, refused).
ExportReport StartExport(const ExportSource& source, const std::vector<BaseItem*>& entries, ExportUi& ui);

// Worker thread: the export itself into `rootFolder` (the folder the user
// chose), for the already selected entries. `day` ("YYYY-MM-DD") names the
// day level; empty: today. Opens the folder through `ui` when every file was
// written, reports progress 2 at the start and 100 at the end, and the usage
// event "recovery end:<n>". Returns what was written: the category's export
// folder, the records and files, and the first file that failed (the folder
// itself when it cannot be created).
ExportReport RunExport(const ExportSource& source, const std::vector<BaseItem*>& selected,
                      const std::string& rootFolder, ExportProgress& progress, ExportUi& ui,
                      const std::string& day = std::string());
