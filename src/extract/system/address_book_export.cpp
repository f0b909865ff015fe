// The contacts' export lines: name, the primary phone, five more phone
// columns, then e-mail, web address, job title and address in the places
// the header of "ExportHeadAddrBook" gives them.
#include <algorithm>

#include "export/export_writer.h"
#include "extract/system/address_book_db.h"
#include "config/language_text.h"

namespace {

// Phone columns after the primary one: indexes 1 to 5 of the phone list.
constexpr size_t kFirstExtraPhone = 1;
constexpr size_t kLastExtraPhone = 5;

std::wstring ContactLine(const DBITEM_AdrBFriend& person) {
    // Every field comes from the store: one holding a comma or a quote is
    // quoted, so that it stays one column.
    auto field = [](const std::wstring& text) { return L"," + QuoteExportFieldIfNeeded(text); };
    std::wstring line = QuoteExportFieldIfNeeded(person.DisplayName) + field(person.PrimaryPhone);
    for (size_t index = kFirstExtraPhone; index <= kLastExtraPhone; ++index)
        line += index < person.Phones.size() ? field(person.Phones[index]) : std::wstring(L",");
    line += field(person.Email) + L",," + field(person.Url) + field(person.Reserved1);
    line += field(person.Reserved2) + field(person.JobTitle) + L"," + field(person.Address) + L"\r\n";
    return line;
}

}  // namespace

void CAddressBookDB::ExportContacts(ExportWriter& writer, const std::vector<BaseItem*>& selected) {
    writer.Begin(std::max<int>(1, static_cast<int>(selected.size())));
    writer.Header(LanguageText(L"ExportHeadAddrBook") + L"\r\n");
    for (const BaseItem* item : selected) {
        const auto* person = dynamic_cast<const DBITEM_AdrBFriend*>(item);
        if (!person) continue;
        writer.Row(kExportRowBoth, ContactLine(*person), person->deleted != 0);
    }
}
