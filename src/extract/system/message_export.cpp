// The messages' export lines: conversation name, date and time, direction
// and the message text, the text quoted since it may hold anything.
#include <algorithm>

#include "export/export_writer.h"
#include "extract/system/message_db.h"
#include "extract/system/record_time_text.h"
#include "config/language_text.h"

void CMessageDB::ExportMessages(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    writer.Begin(std::max<int>(1, static_cast<int>(selected.size())));
    writer.Header(LanguageText(L"ExportHeadMessage") + L"\r\n");
    const std::wstring sent = LanguageText(L"Send");
    const std::wstring received = LanguageText(L"Receive");
    for (const BaseItem* item : selected) {
        const auto* conversation = dynamic_cast<const DBITEM_MsgFriend*>(item);
        if (!conversation) continue;
        for (const BaseItem* entry : conversation->items) {
            const auto* message = dynamic_cast<const DBITEM_Message*>(entry);
            if (!message) continue;
            // Quoted when needed: a contact's name may hold a comma.
            const std::wstring line = QuoteExportFieldIfNeeded(conversation->Name) + L"," +
                                      RecordDateTimeText(message->time) + L"," +
                                      (message->IsSent != 0 ? sent : received) + L"," +
                                      QuoteExportField(message->Text) + L"\r\n";
            writer.Row(kExportRowBoth, line, message->deleted != 0);
        }
    }
}
