// Text messages: the conversations of sms.db (SMS and iMessage share it),
// named through the contacts, and their export rows: conversation name,
// date and time, direction and the message text, the text always quoted
// since it may hold anything.
#include "categories/category_export_rows.h"
#include "categories/category_registry.h"
#include "categories/category_result.h"
#include "categories/record_names.h"
#include "categories/store_lookup.h"
#include "export/conversation_order.h"
#include "extract/system/message_db.h"
#include "model/analysis_notice.h"

namespace {

bool Analyse(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result) {
    return AnalyseStoreNamedByContacts<CMessageDB>(manifest, "/sms.db", events, result);
}

constexpr ExportColumn kMessageColumns[] = {
    {"name", ExportQuoting::kWhenNeeded},  // a contact's name may hold a comma
    {"time", ExportQuoting::kWhenNeeded},
    {"direction", ExportQuoting::kWhenNeeded},
    {"text", ExportQuoting::kAlways},
};
constexpr ExportTable kMessageTable = MakeExportTable(L"ExportHeadMessage", kMessageColumns);

void MessageRow(const ExportField& name, const DBITEM_Message& message, ExportRow& row) {
    row.Start(message.deleted != 0);
    row.Add(name);
    row.Add(ExportField::DateTime(message.time));
    row.Add(ExportField::LanguageKey(message.IsSent != 0 ? L"Send" : L"Receive"));
    row.Add(ExportField::Text(message.Text));
}

// One row per message of each selected conversation, in the order the data
// view shows them by default: time order, the deleted ones in their place.
void ExportRows(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    ExportSelected<DBITEM_MsgFriend>(
        writer, kMessageTable, selected,
        [&](const DBITEM_MsgFriend& conversation, ExportRowTexts& texts, ExportRow& row) {
            const ExportField name = RecordNameField(conversation, texts, 0);
            for (const BaseItem* entry : ConversationItemsInOrder(conversation.items)) {
                if (const auto* message = dynamic_cast<const DBITEM_Message*>(entry)) {
                    MessageRow(name, *message, row);
                    writer.Row(row);
                }
            }
        });
}

}  // namespace

const CategoryExtraction& TextMessagesExtraction() {
    static const CategoryExtraction extraction{Analyse, ExportRows};
    return extraction;
}
