// Text messages: the conversations of sms.db (SMS and iMessage share it),
// named through the contacts, and their export rows: conversation name,
// date and time, direction and the message text, the text always quoted
// since it may hold anything.
#include <algorithm>

#include "categories/category_registry.h"
#include "categories/category_result.h"
#include "categories/record_names.h"
#include "categories/store_lookup.h"
#include "export/export_writer.h"
#include "extract/system/address_book_db.h"
#include "extract/system/message_db.h"
#include "model/analysis_notice.h"

namespace {

struct MessageStores : CategoryStores {
    std::unique_ptr<CAddressBookDB> contacts;
    std::unique_ptr<CMessageDB> messages;
};

bool Analyse(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result) {
    const StoreLookup contactsStore = FindContactsStore(manifest);
    if (!contactsStore.ran) return false;
    auto stores = std::make_unique<MessageStores>();
    stores->contacts = ContactsForNames(contactsStore.path, events);
    const StoreLookup store = FindStore(manifest, kHomeDomain, "/sms.db");
    if (!store.path.empty()) {
        events.Progress(10);
        result.databasePath = store.path;
        stores->messages = std::make_unique<CMessageDB>(stores->contacts.get());
        stores->messages->SetNotices(&events);
        stores->messages->Open(store.path.c_str(), 0);
        stores->messages->Close();
        result.records = &stores->messages->Results();
    }
    result.stores = std::move(stores);
    return true;
}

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

// One row per message of each selected conversation.
void ExportRows(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    writer.Begin(std::max<int>(1, static_cast<int>(selected.size())));
    writer.Header(kMessageTable);
    ExportRowTexts texts;
    ExportRow row;
    for (const BaseItem* item : selected) {
        const auto* conversation = dynamic_cast<const DBITEM_MsgFriend*>(item);
        if (!conversation) continue;
        const ExportField name = RecordNameField(*conversation, texts, 0);
        for (const BaseItem* entry : conversation->items) {
            const auto* message = dynamic_cast<const DBITEM_Message*>(entry);
            if (!message) continue;
            MessageRow(name, *message, texts, row);
            writer.Row(row);
        }
    }
}

}  // namespace

const CategoryExtraction& TextMessagesExtraction() {
    static const CategoryExtraction extraction{Analyse, ExportRows};
    return extraction;
}
