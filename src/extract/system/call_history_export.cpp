// The calls' export rows: name, number, date and time, direction, and the
// duration in seconds or the text for a call that was not connected. Names
// and numbers come from the store: one holding a comma or a quote is
// quoted, so it stays one column.
#include <algorithm>

#include "export/export_writer.h"
#include "extract/system/call_history_db.h"

namespace {

constexpr ExportColumn kCallColumns[] = {
    {"name", ExportQuoting::kWhenNeeded},      {"number", ExportQuoting::kWhenNeeded},
    {"time", ExportQuoting::kWhenNeeded},      {"direction", ExportQuoting::kWhenNeeded},
    {"duration", ExportQuoting::kWhenNeeded},
};
constexpr ExportTable kCallTable = MakeExportTable(L"ExportHeadCallHistory", kCallColumns);

void CallRow(const DBITEM_CallHistory& call, ExportRowTexts& texts, ExportRow& row) {
    row.Start(call.deleted != 0);
    row.Add(texts.Text(0, call.ZNAME));
    row.Add(texts.Text(1, call.ZADDRESS));
    row.Add(ExportField::DateTime(call.time));
    row.Add(ExportField::LanguageKey(call.ZORIGINATED != 0 ? L"DialledCall" : L"IncomingCall"));
    row.Add(call.ZDURATION != 0 ? ExportField::Seconds(double{call.ZDURATION}) : ExportField::LanguageKey(L"CancelledCall"));
}

}  // namespace

void CCallHistoryDB::ExportCalls(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    writer.Begin(std::max<int>(1, static_cast<int>(selected.size())));
    writer.Header(kCallTable);
    ExportRowTexts texts;
    ExportRow row;
    for (const BaseItem* item : selected) {
        const auto* call = dynamic_cast<const DBITEM_CallHistory*>(item);
        if (!call) continue;
        CallRow(*call, texts, row);
        writer.Row(row);
    }
}
