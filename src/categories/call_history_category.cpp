// Call history: the calls of CallHistory.storedata, named through the
// contacts, and their export rows: name, number, date and time, direction,
// and the duration in seconds or the text for a call that was not connected.
#include <algorithm>

#include "categories/category_registry.h"
#include "categories/category_result.h"
#include "categories/record_names.h"
#include "categories/store_lookup.h"
#include "export/export_writer.h"
#include "extract/system/address_book_db.h"
#include "extract/system/call_history_db.h"
#include "model/analysis_notice.h"

namespace {

struct CallStores : CategoryStores {
    std::unique_ptr<CAddressBookDB> contacts;
    std::unique_ptr<CCallHistoryDB> calls;
};

bool Analyse(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result) {
    const StoreLookup contactsStore = FindContactsStore(manifest);
    if (!contactsStore.ran) return false;
    auto stores = std::make_unique<CallStores>();
    stores->contacts = ContactsForNames(contactsStore.path, events);
    const StoreLookup store = FindStore(manifest, kHomeDomain, "/CallHistory.storedata");
    if (!store.path.empty()) {
        events.Progress(10);
        result.databasePath = store.path;
        stores->calls = std::make_unique<CCallHistoryDB>(stores->contacts.get());
        stores->calls->SetNotices(&events);
        stores->calls->Open(store.path.c_str(), 0);
        stores->calls->Close();
        result.records = &stores->calls->Results();
    }
    result.stores = std::move(stores);
    return true;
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
    row.Add(ExportField::LanguageKey(call.ZORIGINATED != 0 ? L"DialledCall" : L"IncomingCall"));
    row.Add(call.ZDURATION != 0 ? ExportField::Seconds(double{call.ZDURATION})
                                : ExportField::LanguageKey(L"CancelledCall"));
}

void ExportRows(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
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

}  // namespace

const CategoryExtraction& CallHistoryExtraction() {
    static const CategoryExtraction extraction{Analyse, ExportRows};
    return extraction;
}
