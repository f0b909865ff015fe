// The contacts' export rows: name, the primary phone, five more phone
// columns, then e-mail, web address, job title and address in the places
// the header of "ExportHeadAddrBook" gives them. Every field comes from the
// store: one holding a comma or a quote is quoted, so it stays one column.
#include <algorithm>

#include "export/export_writer.h"
#include "extract/system/address_book_db.h"

namespace {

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

void ContactRow(const DBITEM_AdrBFriend& person, ExportRowTexts& texts, ExportRow& row) {
    row.Start(person.deleted != 0);
    row.Add(texts.Text(0, person.DisplayName));
    row.Add(texts.Text(1, person.PrimaryPhone));
    for (size_t index = kFirstExtraPhone; index <= kLastExtraPhone; ++index)
        row.Add(index < person.Phones.size() ? texts.Text(row.count, person.Phones[index]) : ExportField());
    row.Add(texts.Text(7, person.Email));
    row.Add(ExportField());  // other e-mail
    row.Add(ExportField());  // messaging
    row.Add(texts.Text(10, person.Url));
    row.Add(texts.Text(11, person.Reserved1));
    row.Add(texts.Text(12, person.Reserved2));
    row.Add(texts.Text(13, person.JobTitle));
    row.Add(ExportField());  // birthday
    row.Add(texts.Text(15, person.Address));
}

}  // namespace

void CAddressBookDB::ExportContacts(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    writer.Begin(std::max<int>(1, static_cast<int>(selected.size())));
    writer.Header(kContactTable);
    ExportRowTexts texts;
    ExportRow row;
    for (const BaseItem* item : selected) {
        const auto* person = dynamic_cast<const DBITEM_AdrBFriend*>(item);
        if (!person) continue;
        ContactRow(*person, texts, row);
        writer.Row(row);
    }
}
