// Messages of deleted rows: the carver searches every page of the store for
// records of the message table; each is read into a message, named through
// its handle row when that still exists, and placed unless it repeats a
// message already listed.
#include <unordered_map>
#include <utility>

#include "carver/carve_deleted_rows.h"
#include "extract/carve_layouts.h"
#include "extract/system/apple_time.h"
#include "extract/system/attributed_body.h"
#include "extract/system/carved_value_read.h"
#include "extract/system/message_db.h"
#include "platform/text_codec.h"

namespace {

constexpr int kMessageSchema = 8;

// Positions of the message table's columns that a carved row is read from.
constexpr size_t kRowIdValue = 0;
constexpr size_t kGuidValue = 1;
constexpr size_t kTextValue = 2;
constexpr size_t kHandleIdValue = 5;
constexpr size_t kAttributedBodyValue = 8;
constexpr size_t kAccountValue = 12;
constexpr size_t kDateValue = 15;
constexpr size_t kIsSentValue = 28;

// The stored date as the 64-bit integer it was written as. A value that is
// no integer (NULL, text) keeps the carver's -1, one second before 2001.
int64_t CarvedDate(const CarvedValue& value) {
    switch (value.typeClass) {
        case kCarvedInt48:
        case kCarvedInt64: return value.number;
        case kCarvedDouble: return CarvedInteger(value);
        default: return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value.number)));
    }
}

}  // namespace

void CMessageDB::CarveMessages() {
    // No width, no carving: a column count below 1 would make the carver
    // look for its default layout instead of this store's.
    if (CarvedWidth <= 0) return;
    // The carver finds every live row as well: in a large store nearly all of
    // its rows repeat a live message, so each batch is filtered against the
    // live messages at once and only the rest waits for placing.
    CarveRequest request;
    request.columnCount = CarvedWidth;
    CarveLayoutRows(path(), kMessageSchema, request, [this](const CarvedRow* rows, size_t count) {
        for (const CarvedRow* row = rows; row != rows + count; ++row) {
            if (row->values.size() != static_cast<size_t>(CarvedWidth)) continue;
            std::unique_ptr<DBITEM_Message> message = MessageFromCarvedRow(*row);
            if (AlreadyPlaced(*message)) continue;
            PendingDeleted.push_back(std::move(message));
        }
    });
}

std::unique_ptr<DBITEM_Message> CMessageDB::MessageFromCarvedRow(const CarvedRow& row) const {
    // A table narrower than the mapped positions (none of the phone's is)
    // gives rows that lack some of them; those read as empty or 0.
    auto message = std::make_unique<DBITEM_Message>();
    message->deleted = 1;
    message->RowId = CarvedInt32(CarvedValueAt(row, kRowIdValue));
    message->Guid = CarvedAnsi(CarvedValueAt(row, kGuidValue));
    message->Text = CarvedWide(CarvedValueAt(row, kTextValue));
    const CarvedValue& archived = CarvedValueAt(row, kAttributedBodyValue);
    if (message->Text.empty() && archived.typeClass == kCarvedBlob)
        message->Text = platform::Utf8ToWide(AttributedBodyText(archived.bytes()));
    message->HandleId = CarvedInt32(CarvedValueAt(row, kHandleIdValue));
    message->Account = CarvedWide(CarvedValueAt(row, kAccountValue));
    message->time = NormalizeAppleTime(CarvedDate(CarvedValueAt(row, kDateValue)));
    message->IsSent = CarvedInt32(CarvedValueAt(row, kIsSentValue));
    return message;
}

void CMessageDB::PlaceCarvedMessages() {
    // Backwards, each to the front of its conversation: the carved messages
    // of a conversation end up in the carver's order, before the live ones.
    for (auto pending = PendingDeleted.rbegin(); pending != PendingDeleted.rend(); ++pending) {
        std::unique_ptr<DBITEM_Message> message = std::move(*pending);
        if (AlreadyPlaced(*message)) continue;
        // The handle row's address, while that row still exists.
        const auto handle = Handles.find(message->HandleId);
        if (handle != Handles.end()) message->Partner = handle->second->Partner;
        if (message->Partner.empty()) message->Partner = UnknownNumberPartner(message->HandleId);
        PlaceMessage(std::move(message));
    }
    PendingDeleted.clear();
    ApplyFrontMoves();
}
