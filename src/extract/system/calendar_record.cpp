#include "extract/system/calendar_record.h"

#include "platform/text_codec.h"

void DBITEM_CalendarFriend::ListFields(RecordFieldList& fields) const {
    fields.push_back({"OtherKind", int64_t{OtherKind}});
    fields.push_back({"RowId", int64_t{RowId}});
    fields.push_back({"Summary", platform::WideToUtf8(Summary)});
    fields.push_back({"LocationId", int64_t{LocationId}});
    fields.push_back({"EntityType", int64_t{EntityType}});
    fields.push_back({"Priority", int64_t{Priority}});
    fields.push_back({"Description", std::string_view(DescriptionUtf8)});
    fields.push_back({"CompletionDate", CompletionDate});
    fields.push_back({"EndDate", EndDate});
    fields.push_back({"LocationTitle", platform::WideToUtf8(LocationTitle)});
    fields.push_back({"Completed", int64_t{IsCompleted() ? 1 : 0}});
    fields.push_back({"WallClock", int64_t{wallClock ? 1 : 0}});
    fields.push_back({"StartZone", std::string_view(StartZone)});
    fields.push_back({"UUID", std::string_view(UUID)});
    fields.push_back({"UniqueIdentifier", std::string_view(UniqueIdentifier)});
    fields.push_back({"CreationDate", CreationDate});
    fields.push_back({"LastModified", LastModified});
    if (FromReminderStore) fields.push_back({"ListId", int64_t{ListId}});
}

std::wstring CalendarKey(const DBITEM_CalendarFriend& item) {
    return item.Summary + L'\x1f' + std::to_wstring(item.time) + L'\x1f' + std::to_wstring(item.EndDate) + L'\x1f' +
           platform::Utf8ToWide(item.UUID);
}
