// What one row of the data view shows: the row layout of its category and
// side, and the text of each control, taken from the row's record. The
// window code only loads the layout and sets these texts.
//
// Categories whose extractors keep files (photos, videos, attachments) give
// their records the shown file name as title and the file's path as subtitle.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/base_item.h"

struct RowContent {
    std::string layout;  // "Item_Sms.xml"
    // Control name -> text; rich-text controls ("rhEdit_msg*") get markup.
    std::vector<std::pair<std::string, std::wstring>> texts;
    // Control name -> whether it is shown; controls not listed keep their
    // layout's state. A card hides the fields it has no value for.
    std::vector<std::pair<std::string, bool>> shown;
    bool deleted = false;
    bool outgoing = false;  // an item of the phone's owner: the right-hand bubble
    bool attachment = false;  // a message's files: the bubble shows its attachment line
    std::string file;       // the picture or file the row stands for (UTF-8 path)
    std::wstring url;       // the address of a browser row
    // Link text -> file: the links the row's rich text shows.
    std::vector<std::pair<std::wstring, std::string>> links;

    const std::wstring* Text(const std::string& control) const;
};

// A row of the partner list (left).
RowContent PartnerRowContent(int category, const BaseItem& record);
// A row of the item list (right).
RowContent ItemRowContent(int category, const BaseItem& item);

// "[10]", or "[10(2)]" when some items were deleted.
std::wstring CountText(int items, int deleted);
// The place the phone stored with a number; its own "not found" marker reads
// as "Unknown".
std::wstring CallLocationText(const std::string& location);
// The newest item's text of a conversation (empty without items).
std::wstring LastItemText(const FriendItem& partner);
// `text` on one line: each line break (CR, LF, CRLF, U+2028/9) and tab
// becomes one space, for a one-line preview.
std::wstring OneLine(const std::wstring& text);
