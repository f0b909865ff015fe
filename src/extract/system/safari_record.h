// One entry of the browser's list: a visit of its history (a page's title
// and address at one time), or a bookmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/base_item.h"

struct DBITEM_Safari : BaseItem {
    DBITEM_Safari() {
        title = &Title;
        subtitle = &Url;
    }

    void ListFields(RecordFieldList& fields) const override;

    int32_t IsBookmark = 0;      // 1 for a bookmark, 0 for a history visit
    int32_t HistoryItemId = -1;  // the visit's page (history_items.id); -1 for a bookmark
    int64_t RowId = 0;           // the visit's or the bookmark's own row id
    std::wstring Title;
    std::string Url;             // UTF-8, as the store holds it
};

// What makes two entries the same one: title, address and time. A carved
// copy of a listed visit has all three; the key views the entry's own texts.
struct SafariKey {
    std::wstring_view title;
    std::string_view url;
    double time = 0;

    bool operator==(const SafariKey& other) const {
        return time == other.time && title == other.title && url == other.url;
    }
};

SafariKey SafariKeyOf(const DBITEM_Safari& entry);

namespace std {
template <>
struct hash<SafariKey> {
    size_t operator()(const SafariKey& key) const noexcept {
        size_t mixed = std::hash<std::string_view>{}(key.url);
        mixed ^= std::hash<std::wstring_view>{}(key.title) + 0x9E3779B97F4A7C15ull + (mixed << 6) + (mixed >> 2);
        mixed ^= std::hash<double>{}(key.time) + 0x9E3779B97F4A7C15ull + (mixed << 6) + (mixed >> 2);
        return mixed;
    }
};
}  // namespace std
