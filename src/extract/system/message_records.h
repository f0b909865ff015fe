// The records of the messages extractor: one message, one row of the store's
// handle table, and one conversation (the messages exchanged with one
// partner address). A message's texts are UTF-8, ill-formed bytes replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/base_item.h"

struct DBITEM_handle;

// A file a message carries, as the store's attachment table names it.
struct MessageAttachment {
    std::string name;    // the name it was sent under, else its stored file's name
    int64_t bytes = 0;   // its size; 0 when the store does not say
};

struct DBITEM_Message : BaseItem {
    DBITEM_Message() {
        title = Partner;
        subtitle = &Text;
    }

    void ListFields(RecordFieldList& fields) const override;
    // Shares the partner and address of `handle`, which must outlive the
    // message; the extractor keeps its handle rows as long as its messages.
    void SetHandle(const DBITEM_handle& handle);
    // The same for strings kept elsewhere, as long as the message.
    void ShareAddresses(const std::wstring& partner, const std::wstring& handleAddress);

    int32_t RowId = -1;
    int32_t HandleId = 0;             // ROWID of the partner's handle row
    int32_t IsSent = 0;               // nonzero: sent from this phone
    bool HasAttachments = false;
    // The files of a live message, kept by the extractor; null when the store
    // lists none for it (a carved message's join rows are gone with it).
    const std::vector<MessageAttachment>* Attachments = nullptr;
    std::string Guid;
    std::string Text;
    std::string Account;
    std::string DestinationCallerId;
    // The handle row's address and the partner's address (the conversation
    // key), shared with the handle row: a million messages with a few
    // thousand partners keep each address once. Empty when the handle row is
    // missing or empty: such messages are grouped by their HandleId.
    const std::wstring* HandleAddress = &NoText();
    const std::wstring* Partner = &NoText();

    static const std::wstring& NoText();
};

// A handle row; its `conversation` is that of its messages once one is placed.
struct DBITEM_handle : BaseItem {
    void ListFields(RecordFieldList& fields) const override;

    int32_t RowId = -1;
    std::wstring Address;  // id
    std::wstring Partner;  // uncanonicalized_id, else id
};

struct DBITEM_MsgFriend : FriendItem {
    DBITEM_MsgFriend() { title = &Name; }

    void ListFields(RecordFieldList& fields) const override;

    // Takes the message over and lists it deleted-first: for conversations
    // built on their own (samples, benchmarks); an extractor's conversations
    // leave their messages to the record set that groups them.
    void AddMessage(std::unique_ptr<DBITEM_Message> message);
    // The display name; mirrored into the partner record's own name for
    // views that know only the partner record.
    void SetName(const std::wstring& text);

    // The contact's name, else the partner's address; empty for a contact
    // without a name and for a partner without an address.
    std::wstring Name;
    std::wstring Partner;
    int32_t HandleId = 0;  // the handle of a partner without an address

private:
    std::vector<std::unique_ptr<DBITEM_Message>> owned_;  // what items points to
};

// The one record that stands for this phone's own number: the sender of
// every sent message. It holds no messages and has no name of its own.
DBITEM_MsgFriend& ThisPhoneFriend();

// What makes two messages the same message: the time to the microsecond,
// the handle and the first 80 characters of the text. The text is a view
// into the message.
struct MessageKeyParts {
    int64_t microseconds = 0;
    int32_t handleId = 0;
    std::string_view leadingText;

    bool operator==(const MessageKeyParts& other) const {
        return microseconds == other.microseconds && handleId == other.handleId && leadingText == other.leadingText;
    }
};

template <>
struct std::hash<MessageKeyParts> {
    size_t operator()(const MessageKeyParts& key) const noexcept {
        size_t mixed = std::hash<std::string_view>{}(key.leadingText);
        mixed ^= std::hash<int64_t>{}(key.microseconds) + 0x9e3779b97f4a7c15ull + (mixed << 6) + (mixed >> 2);
        mixed ^= std::hash<int32_t>{}(key.handleId) + 0x9e3779b97f4a7c15ull + (mixed << 6) + (mixed >> 2);
        return mixed;
    }
};

MessageKeyParts MessageKey(const DBITEM_Message& message);
