// One item of the phone's calendar store (an event or a reminder), or one
// reminder of the Reminders app's own stores, live or carved from a deleted
// row.
#pragma once

#include <cstdint>
#include <string>

#include "model/base_item.h"

// The item kinds of the calendar store's entity_type column.
constexpr int32_t kCalendarEventKind = 2;
constexpr int32_t kCalendarReminderKind = 3;

struct DBITEM_CalendarFriend : BaseItem {
    DBITEM_CalendarFriend() {
        title = &Summary;
        subtitle = &DescriptionUtf8;
    }

    void ListFields(RecordFieldList& fields) const override;

    // 0, or -1 when the item is of the other kind than its extractor lists.
    int32_t OtherKind = 0;
    int32_t RowId = -1;          // ROWID, or Z_PK of a reminder store
    std::wstring Summary;
    int32_t LocationId = 0;
    // entity_type; 0 when the store left it NULL (listed as an event).
    int32_t EntityType = 0;
    int32_t Priority = 0;        // 1 is high
    std::wstring Description;
    std::string DescriptionUtf8; // the same, for the row texts
    double CompletionDate = 0;   // seconds since 1970; 0: not completed
    double EndDate = 0;          // seconds since 1970; the last change when no end is stored
    double CreationDate = 0;     // seconds since 1970; 0 when not stored
    double LastModified = 0;
    std::wstring LocationTitle;
    bool Completed = false;      // a reminder store's completed mark
    std::string StartZone;       // start_tz, or ZTIMEZONE
    std::string UUID;            // UUID, or the reminder's identifier
    // unique_identifier (shared by the occurrences of a recurring item), or
    // the reminder's ZDACALENDARITEMUNIQUEIDENTIFIER (its own).
    std::string UniqueIdentifier;
    int32_t ListId = 0;          // the reminder store's list (ZLIST)
    // A reminder of the Reminders app's stores (iOS 13 on), not of the
    // calendar store.
    bool FromReminderStore = false;

    bool IsReminder() const { return EntityType == kCalendarReminderKind; }
    bool IsCompleted() const { return Completed || CompletionDate > 0; }
};

// Summary, start, end and UUID: two items with the same key are the same
// item. Occurrences of a recurring meeting differ in their times.
std::wstring CalendarKey(const DBITEM_CalendarFriend& item);
