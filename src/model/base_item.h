// The record family every extractor fills: the root record and the partner
// record that owns a list of items. Records are heap objects with one owner
// (the extractor that built them); views and exporters only borrow them.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model/record_field.h"

struct FriendItem;

// Ordered list of borrowed records: deleted ones go in at the front, live ones
// at the back.
using ItemList = std::deque<struct BaseItem*>;

// Where a record was read.
enum class RecordOrigin : uint8_t {
    kStore,         // the store's live rows, or its free space
    kDamagedStore,  // the pages of a store SQLite found damaged: live or deleted cannot be told
    kWalFrame,      // an older page version in the store's write-ahead log (carvedPage: the frame)
};

struct BaseItem {
    BaseItem() = default;
    BaseItem(const BaseItem&) = delete;
    BaseItem& operator=(const BaseItem&) = delete;
    virtual ~BaseItem() = default;

    // Appends the record's own fields (those of the derived record, in their
    // declared order) to `fields`.
    virtual void ListFields(RecordFieldList& fields) const { static_cast<void>(fields); }

    int32_t hidden = 0;                 // non-zero: skipped when grouped rows are built
    int32_t deleted = 0;                // 1 when built from a carved row
    int32_t selected = 0;               // the user's tick in the data view
    RecordOrigin origin = RecordOrigin::kStore;
    // The times are wall-clock readings (all-day and floating calendar
    // items): shown as stored, not moved into the local zone.
    bool wallClock = false;
    // Where a carved record lies in its file, so that an examiner can point
    // at the bytes: the page (from 1; 0 for a live record) and file offset.
    uint32_t carvedPage = 0;
    uint64_t carvedOffset = 0;
    // A record rebuilt from a freed cell whose first bytes were overwritten:
    // the columns whose values were inferred or lost (its row id always is).
    // Null for every other record; the list is shared, never owned.
    const std::vector<std::string>* inferred = nullptr;
    double time = 0;                    // raw time stamp as the source stores it
    const std::wstring* title = nullptr;     // points into the derived record
    const std::string* subtitle = nullptr;   // UTF-8; same ownership as title
    BaseItem* sender = nullptr;         // who sent a chat-like item
    FriendItem* conversation = nullptr; // the partner or group the item belongs to
};

// Owning list of records, as extractors keep them.
using RecordList = std::vector<std::unique_ptr<BaseItem>>;

struct FriendItem : BaseItem {
    static constexpr int kFilterLists = 10;

    int32_t kind = 0;          // partner kind, the owning extractor's meaning
    int32_t deletedCount = 0;  // items of this partner whose deleted mark is set
    std::wstring name;         // display name of the partner or group
    std::string id1;           // identifiers as the owning extractor defines them
    std::string id2;
    int32_t number1 = 0;       // extractor-defined numbers
    int32_t number2 = 0;
    int32_t number3 = -1;
    ItemList items;                  // every item, borrowed, in display order

    // The items of one view filter (1 to kFilterLists - 1), made on first use:
    // most partners have none, and even an empty list holds memory, which
    // tens of thousands of partners would feel.
    ItemList& FilterList(int filter) {
        if (!filterLists_) filterLists_ = std::make_unique<std::array<ItemList, kFilterLists>>();
        return (*filterLists_)[static_cast<size_t>(filter)];
    }
    // The same list, or null when none was made or `filter` is out of range.
    const ItemList* FindFilterList(int filter) const {
        if (!filterLists_ || filter < 0 || filter >= kFilterLists) return nullptr;
        return &(*filterLists_)[static_cast<size_t>(filter)];
    }

    // Deleted-first order: deleted items at the front, live ones at the back.
    void AddItem(BaseItem* item) {
        if (item->deleted)
            items.push_front(item);
        else
            items.push_back(item);
    }

private:
    std::unique_ptr<std::array<ItemList, kFilterLists>> filterLists_;
};
