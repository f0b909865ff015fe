#include "extract/system/message_records.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/text_codec.h"

namespace {

constexpr size_t kKeyTextCharacters = 80;

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

}  // namespace

void DBITEM_Message::ListFields(RecordFieldList& fields) const {
    fields.push_back({"RowId", int64_t{RowId}});
    fields.push_back({"Guid", std::string_view(Guid)});
    fields.push_back({"Text", std::string_view(Text)});
    fields.push_back({"HandleId", int64_t{HandleId}});
    fields.push_back({"Account", std::string_view(Account)});
    fields.push_back({"IsSent", int64_t{IsSent}});
    fields.push_back({"DestinationCallerId", std::string_view(DestinationCallerId)});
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

MessageKeyParts MessageKey(const DBITEM_Message& message) {
    MessageKeyParts key;
    // A time the microseconds cannot hold (never a real one) is told apart
    // by its bits.
    constexpr double kMicrosecondsLimit = 9.0e12;  // seconds: far below 2^63 microseconds
    if (std::isfinite(message.time) && std::fabs(message.time) < kMicrosecondsLimit)
        key.microseconds = std::llround(message.time * 1e6);
    else
        std::memcpy(&key.microseconds, &message.time, sizeof key.microseconds);
    key.handleId = message.HandleId;
    // The first characters, not bytes: a character is a lead byte and the
    // continuation bytes after it.
    const std::string& text = message.Text;
    size_t bytes = 0;
    for (size_t characters = 0; bytes < text.size(); ++bytes) {
        if ((static_cast<unsigned char>(text[bytes]) & 0xC0) != 0x80 && characters++ == kKeyTextCharacters) break;
    }
    key.leadingText = std::string_view(text.data(), bytes);
    return key;
}
