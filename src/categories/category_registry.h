// One descriptor per data category: how the data view shows it, how it is
// exported, and, once it has one, the extraction that reads its stores.
// Everything that differs between categories is read from here; adding a
// category is its own file (its extraction) plus its entry in the registry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_kind.h"
#include "model/base_item.h"
#include "model/category_id.h"

class AnalysisEvents;
class CFileListDB;
class ExportWriter;
struct ExportContext;
struct CategoryResult;

// Panels of the data view: a few categories have their own, the attachment
// categories share one, all others use the default panel.
enum ViewPanel : int {
    kPanelDefault = 0,
    kPanelCallHistory,
    kPanelSafari,
    kPanelVoiceMemos,
    kPanelPhotos,
    kPanelVideos,
    kPanelAttachments,
};

// The row layouts of the data view's two lists.
enum class RowLayout : uint8_t {
    kChat,          // partners with their last text; items as chat bubbles
    kTextMessages,  // conversations of text messages; items as message bubbles
    kContacts,      // persons; items as contact cards
    kCalls,         // one row per call
    kBrowser,       // pages with their address
    kEntries,       // calendar entries, notes, reminders
    kRecordings,    // one row per recording; items: the recording's card
    kPhotos,        // a grid of pictures
    kAttachments,   // files, each a link that opens it
};

// How a category's stores become records.
struct CategoryExtraction {
    // Finds the category's stores through `manifest` and reads them into
    // `result` (which owns what it built); progress and notices go to
    // `events`. False when the category cannot be read at all; a missing
    // store is not that: its list just stays empty.
    bool (*analyse)(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result);
    // One header, then the rows of the selected records (partners or items
    // as the data view lists them), for the table writers.
    void (*exportRows)(ExportWriter& writer, const std::vector<BaseItem*>& selected);
    // A category whose records stand for files of the backup (recordings):
    // copies the selected records' files into the export, counting those
    // written and those it could not have, and writes the rows naming them.
    // When set it runs instead of exportRows; null for the others.
    void (*exportWithFiles)(ExportContext& context, CategoryResult& result) = nullptr;
    // The file a record of the category stands for (a recording's audio),
    // made readable when someone opens it: an encrypted backup's file is
    // decrypted then, not while the list is built. Empty, with the reason,
    // when it cannot be had. Null: the rows name readable files themselves.
    std::string (*readableFile)(CategoryResult& result, const BaseItem& record, std::string& problem) = nullptr;
};

struct CategoryDescriptor {
    int id = -1;
    ViewPanel panel = kPanelDefault;
    RowLayout rows = RowLayout::kChat;
    ExportKind exportKind = ExportKind::kNone;
    // Analysed through account discovery (the chat apps' accounts).
    bool chatAccounts = false;
    // Partners are conversations: listed only with items, and searched
    // through their items' texts as well as their names.
    bool conversations = false;
    bool searchArea = false;        // the data view's search box
    bool letterIndex = false;       // the initial-letter index beside the partners
    bool longSortList = false;      // sorting by item count too
    bool ticksItems = false;        // export takes the ticked items, not partners
    bool wxAttachSelector = false;  // the chooser of WeChat attachment kinds
    int itemPageSize = 60;          // items per page of the item list
    // Language keys of the chat apps' own texts: the account chooser's title
    // and number column, the group filter, the chat export's CSV header.
    const wchar_t* accountChooserKey = L"SelectWxUser";
    const wchar_t* accountNumberKey = L"WxNumber";
    const wchar_t* groupFilterKey = L"PublicNumber";
    const wchar_t* chatHeaderKey = L"ExportWxHeader";
    // Null while the category has no extractor: its analysis finds nothing.
    const CategoryExtraction* extraction = nullptr;
};

// The descriptor of `category`; an unknown number gets an empty descriptor
// (id -1, no extraction).
const CategoryDescriptor& Category(int category);
