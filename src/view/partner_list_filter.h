// Which rows of a result the data view lists and in which order: show mode,
// search, the browser-history filter, the letter index and the sort of the
// partner list, and the items of one partner the item list shows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/base_item.h"

enum ShowMode : int { kShowAll = 0, kShowOnlyDeleted = 1, kShowOnlyExisting = 2 };

// Sort codes: 0 the extractor's order of partners (deleted first), a
// conversation's items in time order; 1/2 item count descending/ascending;
// 3/4 name descending/ascending; 5/6 newest/oldest first; 7 the extractor's
// order of partners with a conversation's deleted items first. Codes from
// kLetterSortBase pick one letter of the index instead.
enum SortCode : int {
    kSortDefault = 0,
    kSortCountDesc = 1,
    kSortCountAsc = 2,
    kSortNameDesc = 3,
    kSortNameAsc = 4,
    kSortTimeDesc = 5,
    kSortTimeAsc = 6,
    kSortDeletedFirst = 7,
};
constexpr int kLetterSortBase = 8;
constexpr int kLetterCount = 26;

// Browser rows: filter code 1 keeps history entries, 2 bookmarks. Partner
// kinds for the friend filters (3 friends, 4 groups, 5 public accounts,
// 6 unknown) are the chat extractors' FriendItem::kind.
enum FilterCode : int {
    kFilterAll = 0,
    kFilterSafariHistory = 1,
    kFilterSafariBookmarks = 2,
    kFilterFriends = 3,
    kFilterGroups = 4,
    kFilterPublic = 5,
    kFilterUnknown = 6,
};
// FriendItem::kind of browser rows.
enum SafariRowKind : int { kSafariHistoryRow = 1, kSafariBookmarkRow = 2 };

struct ListFilter {
    int filterCode = kFilterAll;
    int showMode = kShowAll;
    int sortCode = kSortDefault;
    std::wstring searchText;  // empty: no search; otherwise a substring (see TextNeedle)
};

struct ListedRows {
    std::vector<BaseItem*> rows;
    // Rows per initial letter a..z, counted after show mode and search but
    // before a letter is picked, so the index tells what each letter holds.
    std::array<int, kLetterCount> letterCounts{};
};

// The partner list of `source` (a result of `category`) under `filter`.
ListedRows ListPartnerRows(int category, const ItemList& source, const ListFilter& filter);

// The items of `partner` the item list shows under `filter`: its show mode
// and, unless the partner's own name matches, its search text; a
// conversation's items in reading order (ConversationItemsInOrder), deleted
// ones first under kSortDeletedFirst. `items` picks one of the partner's
// lists; its items when null.
std::vector<BaseItem*> ListItemRows(int category, const FriendItem& partner, const ListFilter& filter,
                                    const ItemList* items = nullptr);

// The letter 0..25 a name is listed under in the letter index: the pinyin
// initial of a leading ideograph or a leading Latin letter; -1 for any
// other name (digits, symbols, empty), which only "all" lists.
int IndexLetterOf(const std::wstring& name);
// The time a row sorts and shows by: a partner's newest item, else the
// record's own time.
double RowTime(const BaseItem& record);
// The name a row is shown, indexed and sorted by.
std::wstring RowName(const BaseItem& record);
// Whether the row shows `needle` in one of the texts of its row layout.
bool RowShowsText(int category, const BaseItem& record, const std::wstring& needle);

// Whether the conversation items of `category` are read in time order.
bool ListsItemsByTime(int category);
