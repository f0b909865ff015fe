#include "categories/record_names.h"

#include "config/language_text.h"
#include "extract/system/address_book_person.h"
#include "extract/system/call_history_record.h"
#include "extract/system/message_records.h"

namespace {

// Records that stand for a person: without a name, they are an unknown contact.
bool IsParty(const BaseItem& record) {
    return dynamic_cast<const DBITEM_AdrBFriend*>(&record) || dynamic_cast<const DBITEM_CallHistory*>(&record) ||
           dynamic_cast<const DBITEM_MsgFriend*>(&record);
}

ShownName KeyName(const wchar_t* key) {
    ShownName name;
    name.key = key;
    return name;
}

ShownName UnknownNumber(int32_t handleId) {
    ShownName name = KeyName(L"UnknownNumber");
    name.numbered = true;
    name.number = handleId;
    return name;
}

}  // namespace

ShownName ShownNameOf(const BaseItem& record) {
    if (&record == &ThisPhoneFriend()) return KeyName(L"ThisPhone");
    ShownName name;
    if (const auto* partner = dynamic_cast<const FriendItem*>(&record); partner && !partner->name.empty()) {
        name.own = &partner->name;
        return name;
    }
    if (record.title && !record.title->empty()) {
        name.own = record.title;
        return name;
    }
    if (const auto* conversation = dynamic_cast<const DBITEM_MsgFriend*>(&record);
        conversation && conversation->Partner.empty())
        return UnknownNumber(conversation->HandleId);
    if (const auto* message = dynamic_cast<const DBITEM_Message*>(&record); message && message->Partner->empty())
        return UnknownNumber(message->HandleId);
    if (IsParty(record)) name.key = L"UnknownContacts";
    return name;
}

std::wstring RecordName(const BaseItem& record) {
    const ShownName name = ShownNameOf(record);
    if (name.own) return *name.own;
    if (!name.key) return std::wstring();
    return name.numbered ? WithNumbers(LanguageText(name.key), {name.number}) : LanguageText(name.key);
}

ExportField RecordNameField(const BaseItem& record, ExportRowTexts& texts, size_t column) {
    const ShownName name = ShownNameOf(record);
    if (name.own) return texts.Text(column, *name.own);
    if (!name.key) return ExportField();
    return name.numbered ? ExportField::LanguageKey(name.key, name.number) : ExportField::LanguageKey(name.key);
}
