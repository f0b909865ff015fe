// The messages' export rows: conversation name, date and time, direction
// and the message text, the text always quoted since it may hold anything.
#include <algorithm>

#include "export/export_writer.h"
#include "extract/system/message_db.h"

namespace {

constexpr ExportColumn kMessageColumns[] = {
    {"name", ExportQuoting::kWhenNeeded},  // a contact's name may hold a comma
    {"time", ExportQuoting::kWhenNeeded},
    {"direction", ExportQuoting::kWhenNeeded},
    {"text", ExportQuoting::kAlways},
};
constexpr ExportTable kMessageTable = MakeExportTable(L"ExportHeadMessage", kMessageColumns);

void MessageRow(const ExportField& name, const DBITEM_Message& message, ExportRowTexts& texts, ExportRow& row) {
    row.Start(message.deleted != 0);
    row.Add(name);
    row.Add(ExportField::DateTime(message.time));
    row.Add(ExportField::LanguageKey(message.IsSent != 0 ? L"Send" : L"Receive"));
    row.Add(texts.Text(3, message.Text));
}

}  // namespace

void CMessageDB::ExportMessages(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    writer.Begin(std::max<int>(1, static_cast<int>(selected.size())));
    writer.Header(kMessageTable);
    ExportRowTexts texts;
    ExportRow row;
    for (const BaseItem* item : selected) {
        const auto* conversation = dynamic_cast<const DBITEM_MsgFriend*>(item);
        if (!conversation) continue;
        const ExportField name = texts.Text(0, conversation->Name);
        for (const BaseItem* entry : conversation->items) {
            const auto* message = dynamic_cast<const DBITEM_Message*>(entry);
            if (!message) continue;
            MessageRow(name, *message, texts, row);
            writer.Row(row);
        }
    }
}
