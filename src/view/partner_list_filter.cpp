#include "view/partner_list_filter.h"

#include <algorithm>
#include <cwctype>

#include "categories/category_registry.h"
#include "categories/record_names.h"
#include "extract/system/address_book_person.h"
#include "extract/system/call_history_record.h"
#include "extract/system/message_records.h"
#include "extract/system/safari_record.h"
#include "model/category_id.h"
#include "platform/text_codec.h"
#include "export/conversation_order.h"
#include "view/pinyin_initials.h"
#include "view/text_search.h"

namespace {


bool IsConversationCategory(int category) { return Category(category).conversations; }

int ItemCount(const BaseItem& record) {
    const auto* partner = dynamic_cast<const FriendItem*>(&record);
    return partner ? static_cast<int>(partner->items.size()) : 0;
}

// A partner stands for its items: the show mode asks whether any was deleted.
bool RowIsDeleted(const BaseItem& record) {
    if (const auto* partner = dynamic_cast<const FriendItem*>(&record); partner && !partner->items.empty())
        return partner->deletedCount > 0;
    return record.deleted != 0;
}

bool PassesShowMode(bool deleted, int showMode) {
    if (showMode == kShowOnlyDeleted) return deleted;
    if (showMode == kShowOnlyExisting) return !deleted;
    return true;
}

// An item's own text; its title names the partner, which is searched apart.
bool ItemShowsText(const BaseItem& item, const TextNeedle& needle) { return needle.FoundIn(item.subtitle); }

// Names sort by the pinyin initials of their ideographs and the lower case
// of other letters, so that Chinese and Latin names mix in alphabetical
// order; names alike in that sort by code point.
wchar_t NameSortLetter(wchar_t c) {
    const char initial = PinyinInitial(static_cast<char32_t>(c));
    return initial ? static_cast<wchar_t>(initial) : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

bool NameLess(const std::wstring& a, const std::wstring& b) {
    const auto byLetter = [](wchar_t x, wchar_t y) { return NameSortLetter(x) < NameSortLetter(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byLetter)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), byLetter)) return false;
    return a < b;
}

struct SortedRow {
    BaseItem* record;
    int count;
    double time;
    std::wstring name;  // only for the name sorts
};

void SortRows(std::vector<BaseItem*>& rows, int sortCode) {
    // The default and deleted-first orders keep the extractor's list.
    if (sortCode <= kSortDefault || sortCode > kSortTimeAsc) return;
    std::vector<SortedRow> keyed;
    keyed.reserve(rows.size());
    const bool byName = sortCode == kSortNameDesc || sortCode == kSortNameAsc;
    for (BaseItem* row : rows)
        keyed.push_back({row, ItemCount(*row), RowTime(*row), byName ? RowName(*row) : std::wstring()});
    // Stable: equal rows keep the extractor's order.
    std::stable_sort(keyed.begin(), keyed.end(), [sortCode](const SortedRow& a, const SortedRow& b) {
        switch (sortCode) {
            case kSortCountDesc: return a.count > b.count;
            case kSortCountAsc: return a.count < b.count;
            case kSortNameDesc: return NameLess(b.name, a.name);
            case kSortNameAsc: return NameLess(a.name, b.name);
            case kSortTimeDesc: return a.time > b.time;
            default: return a.time < b.time;
        }
    });
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = keyed[i].record;
}

bool PassesCategoryFilter(int category, const BaseItem& record, int filterCode) {
    if (filterCode == kFilterAll) return true;
    const auto* partner = dynamic_cast<const FriendItem*>(&record);
    if (Category(category).rows == RowLayout::kBrowser) {
        int kind = partner ? partner->kind : 0;
        if (const auto* entry = dynamic_cast<const DBITEM_Safari*>(&record))
            kind = entry->IsBookmark ? kSafariBookmarkRow : kSafariHistoryRow;
        if (filterCode == kFilterSafariHistory) return kind == kSafariHistoryRow;
        if (filterCode == kFilterSafariBookmarks) return kind == kSafariBookmarkRow;
        return true;
    }
    if (Category(category).chatAccounts && filterCode >= kFilterFriends && filterCode <= kFilterUnknown)
        return partner && partner->kind == filterCode;
    return true;
}

}  // namespace

double RowTime(const BaseItem& record) {
    const auto* partner = dynamic_cast<const FriendItem*>(&record);
    if (!partner || partner->items.empty()) return record.time;
    double newest = partner->items.front()->time;
    for (const BaseItem* item : partner->items) newest = std::max(newest, item->time);
    return newest;
}

int IndexLetterOf(const std::wstring& name) {
    if (name.empty()) return -1;
    const NameInitial initial = NameInitialOf(name);
    if (initial.counted) return initial.letter;
    const wchar_t first = name.front();
    if (first >= L'a' && first <= L'z') return first - L'a';
    if (first >= L'A' && first <= L'Z') return first - L'A';
    return -1;
}

std::wstring RowName(const BaseItem& record) { return RecordName(record); }

namespace {

bool RowShowsNeedle(int category, const BaseItem& record, const TextNeedle& needle) {
    if (needle.FoundIn(RowName(record))) return true;
    if (const auto* person = dynamic_cast<const DBITEM_AdrBFriend*>(&record)) {
        if (needle.FoundIn(person->Email) || needle.FoundIn(person->Address) || needle.FoundIn(person->Url) ||
            needle.FoundIn(person->Note) || needle.FoundIn(person->JobTitle) || needle.FoundIn(person->Organization) ||
            needle.FoundIn(PersonFullName(*person)))
            return true;
        return std::any_of(person->Phones.begin(), person->Phones.end(),
                           [&](const std::wstring& phone) { return needle.FoundIn(phone); });
    }
    if (const auto* call = dynamic_cast<const DBITEM_CallHistory*>(&record)) return needle.FoundIn(call->ZADDRESS);
    if (const auto* partner = dynamic_cast<const FriendItem*>(&record)) {
        if (IsConversationCategory(category))
            return std::any_of(partner->items.begin(), partner->items.end(),
                               [&](const BaseItem* item) { return ItemShowsText(*item, needle); });
        return false;
    }
    return needle.FoundIn(record.subtitle);
}

}  // namespace

bool RowShowsText(int category, const BaseItem& record, const std::wstring& needle) {
    return RowShowsNeedle(category, record, TextNeedle(needle));
}

bool ListsItemsByTime(int category) {
    const RowLayout rows = Category(category).rows;
    return rows == RowLayout::kTextMessages || rows == RowLayout::kChat;
}

ListedRows ListPartnerRows(int category, const ItemList& source, const ListFilter& filter) {
    ListedRows listed;
    const bool dropEmptyPartners = IsConversationCategory(category);
    const int letter = filter.sortCode >= kLetterSortBase ? filter.sortCode - kLetterSortBase : -1;
    const TextNeedle needle(filter.searchText);
    for (BaseItem* record : source) {
        if (!record) continue;
        if (dropEmptyPartners && ItemCount(*record) == 0) continue;
        if (!PassesShowMode(RowIsDeleted(*record), filter.showMode)) continue;
        if (!needle.Empty() && !RowShowsNeedle(category, *record, needle)) continue;
        if (!PassesCategoryFilter(category, *record, filter.filterCode)) continue;
        const int rowLetter = IndexLetterOf(RowName(*record));
        if (rowLetter >= 0) ++listed.letterCounts[static_cast<size_t>(rowLetter)];
        if (letter >= 0 && rowLetter != letter) continue;
        listed.rows.push_back(record);
    }
    SortRows(listed.rows, filter.sortCode);
    return listed;
}

std::vector<BaseItem*> ListItemRows(int category, const FriendItem& partner, const ListFilter& filter,
                                    const ItemList* items) {
    const ItemList& listed = items ? *items : partner.items;
    const TextNeedle needle(filter.searchText);
    const bool search = !needle.Empty() && IsConversationCategory(category) && !needle.FoundIn(RowName(partner));
    std::vector<BaseItem*> ordered;
    if (ListsItemsByTime(category))
        ordered = ConversationItemsInOrder(listed, filter.sortCode == kSortDeletedFirst ? ConversationOrder::kDeletedFirst
                                                                                        : ConversationOrder::kTime);
    else
        ordered.assign(listed.begin(), listed.end());
    std::vector<BaseItem*> rows;
    rows.reserve(ordered.size());
    for (BaseItem* item : ordered) {
        if (!item || !PassesShowMode(item->deleted != 0, filter.showMode)) continue;
        if (search && !ItemShowsText(*item, needle)) continue;
        rows.push_back(item);
    }
    return rows;
}
