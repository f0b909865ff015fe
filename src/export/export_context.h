// The state of one export run that the category's export operation works
// with: where the export goes, the selected entries, the table writer the
// table categories write their lines through, the account the chat
// categories fill, and the copier the file categories copy through.
#pragma once

#include <string>
#include <vector>

#include "export/category_export_texts.h"
#include "export/chat_export_model.h"
#include "export/export_file_copies.h"
#include "export/export_kind.h"
#include "export/export_layout.h"
#include "export/export_progress.h"
#include "export/export_report.h"
#include "export/table_export_writer.h"
#include "export/unique_file_names.h"
#include "model/base_item.h"

struct ExportContext {
    ExportContext(int categoryId, ExportKind kind, const ExportLayout& folders, const CategoryExportTexts& categoryTexts,
                  const std::string& deviceFolder, std::vector<BaseItem*> selectedEntries,
                  const std::string& applicationFolder, ExportProgress& exportProgress);
    ExportContext(const ExportContext&) = delete;
    ExportContext& operator=(const ExportContext&) = delete;

    const int category;
    const ExportLayout layout;           // layout.categoryFolder is the export folder
    const CategoryExportTexts texts;
    const std::string deviceFolderName;
    const std::vector<BaseItem*> selected;  // the ticked top-level entries, borrowed
    const std::string appFolder;
    ExportProgress& progress;
    // What was written so far and the first file that could not be.
    ExportReport report;

    // Table exports: Begin, Header and Row through this; the run calls Finish.
    TableExportWriter table;
    // Chat exports: the selected account's conversations; the run writes them.
    ChatExportAccount chat;
    // Names given within this export, and copies of files into it (photos,
    // videos, attachments): CopyInto(layout.categoryFolder, source).
    UniqueFileNames names;
    ExportFileCopies copies;
};
