// The calls' export lines: name, number, date and time, direction, and the
// duration in seconds or the text for a call that was not connected.
#include <algorithm>

#include "export/export_writer.h"
#include "extract/system/call_history_db.h"
#include "extract/system/record_time_text.h"
#include "config/language_text.h"

void CCallHistoryDB::ExportCalls(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    writer.Begin(std::max<int>(1, static_cast<int>(selected.size())));
    writer.Header(LanguageText(L"ExportHeadCallHistory") + L"\r\n");
    for (const BaseItem* item : selected) {
        const auto* call = dynamic_cast<const DBITEM_CallHistory*>(item);
        if (!call) continue;
        // Names and numbers come from the store: one holding a comma or a
        // quote is quoted, so that it stays one column.
        std::wstring line = QuoteExportFieldIfNeeded(call->ZNAME) + L"," + QuoteExportFieldIfNeeded(call->ZADDRESS) + L"," +
                            RecordDateTimeText(call->time);
        line += L"," + (call->ZORIGINATED != 0 ? LanguageText(L"DialledCall") : LanguageText(L"IncomingCall"));
        if (call->ZDURATION != 0)
            line += L"," + std::to_wstring(double{call->ZDURATION}) + LanguageText(L"Second") + L"\r\n";
        else
            line += L"," + LanguageText(L"CancelledCall") + L"\r\n";
        writer.Row(kExportRowBoth, line, call->deleted != 0);
    }
}
