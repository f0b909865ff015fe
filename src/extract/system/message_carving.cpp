// Messages of deleted rows: the carver searches every page of the store for
// records of the message table; each is read into a message, named through
// its handle row when that still exists, and placed unless it repeats a
// message already listed.
#include <utility>

#include "extract/system/message_db.h"

void CMessageDB::CarveMessages() {
    // The carver finds every live row as well: in a large store nearly all of
    // its rows repeat a live message, so each is checked against the live
    // messages at once and only the rest waits for placing.
    // A carved guid that is a listed message's is that message; the guid is
    // compared as stored, before a record is built.
    const int guid = MappedColumn(MessageMap(), "guid");
    const auto knownGuid = [&](const StoredValue* values) {
        if (guid < 0) return false;
        const StoredValue& value = values[guid];
        return value.kind == StoredValue::kText && !value.bytes.empty() && seenGuids_.Contains(value.bytes);
    };
    ReadCarvedRows(*this, MessageMap(), notices_, knownGuid, [this](std::unique_ptr<DBITEM_Message> message) {
        if (AlreadyPlaced(*message)) return;
        PendingDeleted.push_back(std::move(message));
    });
}

void CMessageDB::PlaceCarvedMessages() {
    // Backwards, each to the front of its conversation: the carved messages
    // of a conversation end up in the carver's order, before the live ones.
    for (auto pending = PendingDeleted.rbegin(); pending != PendingDeleted.rend(); ++pending) {
        std::unique_ptr<DBITEM_Message> message = std::move(*pending);
        if (AlreadyPlaced(*message)) continue;
        // The handle row's address, while that row still exists.
        const auto found = Handles.find(message->HandleId);
        DBITEM_handle* handle = found != Handles.end() ? found->second.get() : nullptr;
        if (handle) message->SetHandle(*handle);
        PlaceMessage(std::move(message), handle);
    }
    PendingDeleted.clear();
    conversations_.Finish();
}
