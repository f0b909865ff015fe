// Contacts: the persons of AddressBook.sqlitedb, live and carved, and their
// export rows: name, the primary phone, five more phone columns, then
// e-mail, web address, job title and address in the places the header of
// "ExportHeadAddrBook" gives them.
#include "categories/category_export_rows.h"
#include "categories/category_registry.h"
#include "categories/category_result.h"
#include "categories/record_names.h"
#include "categories/store_lookup.h"
#include "extract/system/address_book_db.h"
#include "model/analysis_notice.h"

namespace {

struct ContactStores : CategoryStores {
    std::unique_ptr<CAddressBookDB> contacts;
};

bool Analyse(CFileListDB& manifest, AnalysisEvents& events, CategoryResult& result) {
    const StoreLookup store = FindContactsStore(manifest);
    if (!store.ran) return false;
    auto stores = std::make_unique<ContactStores>();
    NoteMissingStore(store, result);
    NoteUndecryptableStore(store, result);
    if (store.readable()) {
        stores->contacts = std::make_unique<CAddressBookDB>();
        ReadStore(*stores->contacts, store, events, result);
    }
    result.stores = std::move(stores);
    return true;
}

constexpr ExportColumn kContactColumns[] = {
    {"name", ExportQuoting::kWhenNeeded},        {"mobile", ExportQuoting::kWhenNeeded},
    {"phone2", ExportQuoting::kWhenNeeded},      {"phone3", ExportQuoting::kWhenNeeded},
    {"phone4", ExportQuoting::kWhenNeeded},      {"phone5", ExportQuoting::kWhenNeeded},
    {"phone6", ExportQuoting::kWhenNeeded},      {"email", ExportQuoting::kWhenNeeded},
    {"other_email", ExportQuoting::kWhenNeeded}, {"messaging", ExportQuoting::kWhenNeeded},
    {"url", ExportQuoting::kWhenNeeded},         {"company", ExportQuoting::kWhenNeeded},
    {"department", ExportQuoting::kWhenNeeded},  {"job_title", ExportQuoting::kWhenNeeded},
    {"birthday", ExportQuoting::kWhenNeeded},    {"address", ExportQuoting::kWhenNeeded},
};
constexpr ExportTable kContactTable = MakeExportTable(L"ExportHeadAddrBook", kContactColumns);

// Phone columns after the primary one: indexes 1 to 5 of the phone list.
constexpr size_t kFirstExtraPhone = 1;
constexpr size_t kLastExtraPhone = 5;

// Every field comes from the store: one holding a comma or a quote is
// quoted, so it stays one column.
void ContactRow(const DBITEM_AdrBFriend& person, ExportRowTexts& texts, ExportRow& row) {
    row.Start(person.deleted != 0);
    row.Add(RecordNameField(person, texts, 0));
    row.Add(texts.Text(1, person.PrimaryPhone));
    for (size_t index = kFirstExtraPhone; index <= kLastExtraPhone; ++index)
        row.Add(index < person.Phones.size() ? texts.Text(row.count, person.Phones[index]) : ExportField());
    row.Add(texts.Text(7, person.Email));
    row.Add(ExportField());  // other e-mail
    row.Add(ExportField());  // messaging
    row.Add(texts.Text(10, person.Url));
    row.Add(texts.Text(11, person.Organization));
    row.Add(texts.Text(12, person.Department));
    row.Add(texts.Text(13, person.JobTitle));
    row.Add(ExportField());  // birthday
    row.Add(texts.Text(15, person.Address));
}

void ExportRows(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    ExportSelectedRows<DBITEM_AdrBFriend>(writer, kContactTable, selected, ContactRow);
}

}  // namespace

const CategoryExtraction& ContactsExtraction() {
    static const CategoryExtraction extraction{Analyse, ExportRows};
    return extraction;
}
