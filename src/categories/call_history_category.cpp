// Call history: the calls of CallHistory.storedata, named through the
// contacts, and their export rows: name, number, date and time, direction,
// and the duration in words or the text for a call that was not connected,
// both from the one rule the data view shows them by.
#include "categories/category_export_rows.h"
#include "categories/category_registry.h"
#include "categories/category_result.h"
#include "categories/record_names.h"
#include "categories/store_lookup.h"
#include "extract/system/call_duration_text.h"
#include "extract/system/call_history_db.h"
#include "extract/system/call_outcome.h"
#include "model/analysis_notice.h"

namespace {

bool Analyse(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result) {
    return AnalyseStoreNamedByContacts<CCallHistoryDB>(manifest, "/CallHistory.storedata", events, result);
}

constexpr ExportColumn kCallColumns[] = {
    {"name", ExportQuoting::kWhenNeeded},      {"number", ExportQuoting::kWhenNeeded},
    {"time", ExportQuoting::kWhenNeeded},      {"direction", ExportQuoting::kWhenNeeded},
    {"duration", ExportQuoting::kWhenNeeded},
};
constexpr ExportTable kCallTable = MakeExportTable(L"ExportHeadCallHistory", kCallColumns);

// Names and numbers come from the store: one holding a comma or a quote is
// quoted, so it stays one column.
void CallRow(const DBITEM_CallHistory& call, ExportRowTexts& texts, ExportRow& row) {
    row.Start(call.deleted != 0);
    row.Add(RecordNameField(call, texts, 0));
    row.Add(texts.Text(1, call.ZADDRESS));
    row.Add(ExportField::DateTime(call.time));
    const CallOutcome outcome = OutcomeOf(call);
    row.Add(ExportField::LanguageKey(KeysOf(outcome).exportType));
    row.Add(texts.Text(4, CallDurationText(call)));
}

void ExportRows(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    ExportSelectedRows<DBITEM_CallHistory>(writer, kCallTable, selected, CallRow);
}

}  // namespace

const CategoryExtraction& CallHistoryExtraction() {
    static const CategoryExtraction extraction{Analyse, ExportRows};
    return extraction;
}
