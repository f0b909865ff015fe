// The export of the chat categories (QQ and WeChat chat records) for one
// account:
//   <CSV folder>/<account>/[<De>]<conversation>.csv        one per conversation
//   <HTML folder>/<All><category name>.html                frameset index
//   <HTML folder>/assets/...                               unpacked web assets
//   <HTML folder>/assets/navigation.html                   the conversation list
//   <HTML folder>/<account>/<account>的<category name>.html the page the index opens first
//   <HTML folder>/<account>/<conversation>.html            one chat page per conversation
//   <HTML folder>/<account>/<Annex>/...                    copied attachments
// The CSV files are always written; the HTML set only when the web assets
// could be unpacked.
#pragma once

#include <string>

#include "export/category_export_texts.h"
#include "export/chat_export_model.h"
#include "export/export_file_copies.h"
#include "export/export_layout.h"
#include "export/export_progress.h"
#include "export/unique_file_names.h"

struct ChatExportTarget {
    const wchar_t* headerKey = L"ExportWxHeader";  // language key of the CSV files' header line
    ExportLayout layout;
    CategoryExportTexts texts;
    std::string appFolder;      // holds skin/html/assets.7z
};

struct ChatExportResult {
    int csvFiles = 0;
    bool htmlSet = false;
    std::string indexPage;      // the index page when the HTML set was written
};

// Progress 70 once the assets are unpacked, then up to 95 over the conversations.
ChatExportResult WriteChatExport(const ChatExportAccount& account, const ChatExportTarget& target,
                                 UniqueFileNames& names, ExportFileCopies& copies, ExportProgress& progress);
