// The messages extractor: reads the text-message store (SMS and iMessage
// share it) into one conversation per partner address, adds the messages of
// deleted rows found by the carver, and names partners through the contacts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/db_sqlite.h"
#include "extract/record_set.h"
#include "extract/table_map.h"
#include "extract/system/message_records.h"
#include "model/base_item.h"

class CAddressBookDB;

// The columns of the message and handle tables and the fields they fill.
const TableMap<DBITEM_Message>& MessageMap();
const TableMap<DBITEM_handle>& HandleMap();

class CMessageDB : public CDbSqlite {
public:
    enum TableIndex : int { kTableMessage = 0 };

    // `contacts` (may be null) names the partners; it must outlive this object.
    explicit CMessageDB(CAddressBookDB* contacts = nullptr);
    ~CMessageDB() override;

    std::string TableName(int tableIndex) override;
    void ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) override;
    // Mode 0 loads everything; 0 when the file does not open.
    int Open(const char* path, int mode) override;

    // Conversations (DBITEM_MsgFriend), those holding deleted messages first;
    // each one's items are its messages.
    const ItemList& Results() const { return conversations_.Partners(); }

    // The number of values a carved row must have to be read as a message:
    // the message table's own column count (0 when it cannot be read).
    int carvedWidth() const { return CarvedWidth; }
    // Where notices about the store's layout go (may be null).
    void SetNotices(NoticeSink* notices) { notices_ = notices; }

private:
    void Clear();
    void ReadHandles();
    void ReadAttachments();
    void ReadLiveMessages();
    void CarveMessages();
    void PlaceCarvedMessages();
    // `handle`: the message's handle row, null when it has none.
    void PlaceMessage(std::unique_ptr<DBITEM_Message> message, DBITEM_handle* handle);
    DBITEM_MsgFriend& ConversationFor(const DBITEM_Message& message, DBITEM_handle* handle);
    DBITEM_MsgFriend& ConversationByKey(const DBITEM_Message& message);
    // A live or carved copy of `message` is already listed.
    bool AlreadyPlaced(const DBITEM_Message& message) const;

    CAddressBookDB* Contacts;
    NoticeSink* notices_ = nullptr;
    // The handle rows by row id: the partner of every message, live or carved.
    std::unordered_map<int32_t, std::unique_ptr<DBITEM_handle>> Handles;
    // Conversations by partner address (or handle, for a partner without one).
    PartnerGroups<DBITEM_MsgFriend, std::wstring> conversations_;
    // The keys of the messages placed, while Open reads the store. The guid
    // column is unique, so a carved row with a known guid is a stale copy of
    // that message, even when part of it (often the date, near the record's
    // end) has been overwritten and its other key no longer matches.
    KeyIndex<DBITEM_Message, std::string_view> seenGuids_{GuidOf};
    KeyIndex<DBITEM_Message, MessageKeyParts> seenKeys_{MessageKey};
    std::vector<std::unique_ptr<DBITEM_Message>> PendingDeleted;
    // Live rows that are not listed (no handle row to join them with): kept
    // until the carve is done, so that their old copies in free space are
    // known for the live rows they are.
    std::vector<std::unique_ptr<DBITEM_Message>> unlisted_;
    // The files of each live message, by the message's row id.
    std::unordered_map<int32_t, std::vector<MessageAttachment>> attachments_;
    int CarvedWidth = 0;

    static std::string_view GuidOf(const DBITEM_Message& message) { return message.Guid; }
};
