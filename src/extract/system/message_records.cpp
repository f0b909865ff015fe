#include "extract/system/message_records.h"

#include <charconv>

#include <utility>

#include "platform/text_codec.h"

namespace {

constexpr size_t kKeyTextCharacters = 80;

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

}  // namespace

void DBITEM_Message::ListFields(RecordFieldList& fields) const {
    fields.push_back({"RowId", int64_t{RowId}});
    fields.push_back({"Guid", platform::AnsiToUtf8(Guid)});
    fields.push_back({"Text", Utf8(Text)});
    fields.push_back({"HandleId", int64_t{HandleId}});
    fields.push_back({"Account", Account});
    fields.push_back({"IsSent", int64_t{IsSent}});
    fields.push_back({"DestinationCallerId", platform::AnsiToUtf8(DestinationCallerId)});
    fields.push_back({"HandleAddress", Utf8(*HandleAddress)});
    fields.push_back({"Partner", Utf8(*Partner)});
}

const std::wstring& DBITEM_Message::NoText() {
    static const std::wstring empty;
    return empty;
}

void DBITEM_Message::SetHandle(const DBITEM_handle& handle) { ShareAddresses(handle.Partner, handle.Address); }

void DBITEM_Message::ShareAddresses(const std::wstring& partner, const std::wstring& handleAddress) {
    Partner = &partner;
    HandleAddress = &handleAddress;
    title = Partner;
}

void DBITEM_handle::ListFields(RecordFieldList& fields) const { fields.push_back({"Partner", Utf8(Partner)}); }

void DBITEM_MsgFriend::ListFields(RecordFieldList& fields) const {
    fields.push_back({"Name", Utf8(Name)});
    fields.push_back({"Partner", Utf8(Partner)});
    fields.push_back({"DeletedCount", int64_t{deletedCount}});
}

void DBITEM_MsgFriend::AddMessage(std::unique_ptr<DBITEM_Message> message) {
    AddItem(message.get());
    owned_.push_back(std::move(message));
}

void DBITEM_MsgFriend::SetName(const std::wstring& text) {
    Name = text;
    name = text;
}

DBITEM_MsgFriend& ThisPhoneFriend() {
    static DBITEM_MsgFriend thisPhone;
    return thisPhone;
}

std::wstring MessageKey(const DBITEM_Message& message) {
    // "%f" and "%d", written without the locale (the key is only compared).
    char number[400];
    char* end = std::to_chars(number, number + sizeof number, message.time, std::chars_format::fixed, 6).ptr;
    end = std::to_chars(end, number + sizeof number, message.HandleId).ptr;
    std::wstring key(number, end);
    key.append(message.Text, 0, kKeyTextCharacters);
    return key;
}
