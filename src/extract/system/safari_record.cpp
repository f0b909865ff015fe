#include "extract/system/safari_record.h"

#include "platform/text_codec.h"

void DBITEM_Safari::ListFields(RecordFieldList& fields) const {
    fields.push_back({"IsBookmark", int64_t{IsBookmark}});
    fields.push_back({"HistoryItemId", int64_t{HistoryItemId}});
    fields.push_back({"RowId", RowId});
    fields.push_back({"Title", platform::WideToUtf8(Title)});
    fields.push_back({"Url", std::string_view(Url)});
}

SafariKey SafariKeyOf(const DBITEM_Safari& entry) { return SafariKey{entry.Title, entry.Url, entry.time}; }
