#include "extract/system/message_db.h"

#include <algorithm>
#include <utility>

#include "extract/batch_pipeline.h"
#include "extract/system/address_book_db.h"
#include "extract/system/attributed_body.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"

namespace {

// The store puts U+FFFC where each attachment sat in the text; the
// attachments are listed on their own, so the mark only adds a box glyph
// to a bubble and a "?" to a spreadsheet.
std::string WithoutAttachmentMarks(std::string text) {
    static const std::string kMark = "\xEF\xBF\xBC";
    for (size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at)) text.erase(at, kMark.size());
    return text;
}

}  // namespace

const TableMap<DBITEM_Message>& MessageMap() {
    using Message = DBITEM_Message;
    static const TableMap<Message> map = {
        "message",
        {
            {"ROWID", ColumnUse::kOptional, [](Message& m, const StoredValue& v) { m.RowId = Integer32(v); }},
            {"guid", ColumnUse::kOptional, [](Message& m, const StoredValue& v) { m.Guid = ValidUtf8Text(v); }},
            {"text", ColumnUse::kOptional,
             [](Message& m, const StoredValue& v) { m.Text = WithoutAttachmentMarks(ValidUtf8Text(v)); }},
            // From iOS 16 on many messages keep their text only here.
            {"attributedBody", ColumnUse::kOptional,
             [](Message& m, const StoredValue& v) {
                 if (m.Text.empty())
                     m.Text = WithoutAttachmentMarks(platform::SanitizeUtf8(AttributedBodyText(Bytes(v))));
             }},
            // The conversation a message belongs to.
            {"handle_id", ColumnUse::kKey, [](Message& m, const StoredValue& v) { m.HandleId = Integer32(v); }},
            {"account", ColumnUse::kOptional, [](Message& m, const StoredValue& v) { m.Account = ValidUtf8Text(v); }},
            {"date", ColumnUse::kOptional,
             [](Message& m, const StoredValue& v) { m.time = AppleSecondsOrNanoseconds(v); }},
            // Without it sent and received messages cannot be told apart.
            {"is_sent", ColumnUse::kKey, [](Message& m, const StoredValue& v) { m.IsSent = Integer32(v); }},
            {"destination_caller_id", ColumnUse::kOptional,
             [](Message& m, const StoredValue& v) { m.DestinationCallerId = ValidUtf8Text(v); }},
            {"cache_has_attachments", ColumnUse::kOptional,
             [](Message& m, const StoredValue& v) { m.HasAttachments = Integer(v) != 0; }},
        },
        // A message found in free space says something or carries something.
        [](const Message& m) { return !m.Text.empty() || m.HasAttachments; },
    };
    return map;
}

const TableMap<DBITEM_handle>& HandleMap() {
    using Handle = DBITEM_handle;
    static const TableMap<Handle> map = {
        "handle",
        {
            {"ROWID", ColumnUse::kKey, [](Handle& h, const StoredValue& v) { h.RowId = Integer32(v); }},
            {"id", ColumnUse::kOptional, [](Handle& h, const StoredValue& v) { h.Address = WideText(v); }},
            {"uncanonicalized_id", ColumnUse::kOptional,
             [](Handle& h, const StoredValue& v) { h.Partner = WideText(v); }},
        },
    };
    return map;
}

CMessageDB::CMessageDB(CAddressBookDB* contacts) : Contacts(contacts) {}

CMessageDB::~CMessageDB() = default;

std::string CMessageDB::TableName(int tableIndex) {
    if (mode_ != 0 || tableIndex != kTableMessage) return std::string();
    return "message";
}

void CMessageDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    record.reset();
    if (mode_ != 0 || tableIndex != kTableMessage) CDbSqlite::ReadRow(tableIndex, record, query);
}

void CMessageDB::ReadHandles() {
    ReadLiveRows(*this, HandleMap(), notices_, [this](std::unique_ptr<DBITEM_handle> handle) {
        if (handle->Partner.empty()) handle->Partner = handle->Address;
        const int32_t rowId = handle->RowId;
        Handles.emplace(rowId, std::move(handle));
    });
}

namespace {

// `column` (of `alias`) for a SELECT when `position` found it, else NULL:
// layouts differ, and a missing name column only costs that name.
std::string ColumnOrNull(int position, const char* column, const char* alias) {
    return position >= 0 ? std::string(alias) + ".\"" + column + "\"" : std::string("NULL");
}

}  // namespace

void CMessageDB::ReadAttachments() {
    // A store without these tables (trimmed, or from a layout that lacks
    // them) simply lists no files.
    const std::vector<TableColumn> join = ReadTableLayout(*this, "message_attachment_join");
    const std::vector<TableColumn> files = ReadTableLayout(*this, "attachment");
    const std::vector<int> joinAt = ColumnPositions(join, {"message_id", "attachment_id"});
    const std::vector<int> fileAt = ColumnPositions(files, {"transfer_name", "filename", "total_bytes"});
    if (joinAt[0] < 0 || joinAt[1] < 0 || files.empty()) return;
    const std::string sql = "SELECT j.message_id, " + ColumnOrNull(fileAt[0], "transfer_name", "a") + ", " +
                            ColumnOrNull(fileAt[1], "filename", "a") + ", " +
                            ColumnOrNull(fileAt[2], "total_bytes", "a") +
                            " FROM message_attachment_join j JOIN attachment a ON a.ROWID = j.attachment_id"
                            " ORDER BY j.message_id, a.ROWID";
    ForEachRow(sql, [this](CppSQLite3Query& row) {
        MessageAttachment file;
        file.name = platform::SanitizeUtf8(row.getStringField(1));
        if (file.name.empty()) file.name = platform::FileNameOf(platform::SanitizeUtf8(row.getStringField(2)));
        file.bytes = std::max<int64_t>(0, row.getInt64Field(3));
        attachments_[static_cast<int32_t>(row.getInt64Field(0))].push_back(std::move(file));
    });
}

void CMessageDB::ReadLiveMessages() {
    // Rows are read here and placed on a second thread, in reading order;
    // only that thread touches the handles, conversations and keys meanwhile.
    BatchPipeline<std::unique_ptr<DBITEM_Message>> placing([this](std::unique_ptr<DBITEM_Message>& message) {
        if (const auto files = attachments_.find(message->RowId); files != attachments_.end())
            message->Attachments = &files->second;
        // Only messages with a handle row are listed, as a join of the two
        // tables would list them.
        const auto handle = Handles.find(message->HandleId);
        if (handle == Handles.end()) {
            seenKeys_.Add(*message);
            if (!message->Guid.empty()) seenGuids_.Add(*message);
            unlisted_.push_back(std::move(message));
            return;
        }
        message->SetHandle(*handle->second);
        PlaceMessage(std::move(message), handle->second.get());
    });
    ReadLiveRows(*this, MessageMap(), notices_,
                 [&](std::unique_ptr<DBITEM_Message> message) { placing.Push(std::move(message)); });
    placing.Finish();
}

void CMessageDB::Clear() {
    conversations_.Clear();
    seenGuids_.Release();
    seenKeys_.Release();
    PendingDeleted.clear();
    unlisted_.clear();
    Handles.clear();
    attachments_.clear();
    CarvedWidth = 0;
}

int CMessageDB::Open(const char* path, int mode) {
    if (!CDbSqlite::Open(path, mode)) return 0;
    Clear();
    if (mode != 0) return 1;

    ReadHandles();
    ReadAttachments();
    ReadLiveMessages();
    CarvedWidth = static_cast<int>(ReadTableLayout(*this, MessageMap().table).size());
    CarveMessages();
    PlaceCarvedMessages();
    // Nothing is placed after this: the duplicate indexes give their memory back.
    seenGuids_.Release();
    seenKeys_.Release();
    unlisted_.clear();
    conversations_.ReleaseKeys();
    return 1;
}

DBITEM_MsgFriend& CMessageDB::ConversationFor(const DBITEM_Message& message, DBITEM_handle* handle) {
    // The messages of one handle row share its conversation: the row keeps
    // it, so that they find it without hashing its address.
    if (handle && handle->conversation) return static_cast<DBITEM_MsgFriend&>(*handle->conversation);
    DBITEM_MsgFriend& conversation = ConversationByKey(message);
    if (handle) handle->conversation = &conversation;
    return conversation;
}

DBITEM_MsgFriend& CMessageDB::ConversationByKey(const DBITEM_Message& message) {
    // Messages without a partner address are grouped by their handle; the
    // unit separator keeps that key apart from every address.
    std::wstring handleKey;
    const std::wstring& partner = *message.Partner;
    if (partner.empty()) handleKey = L'\x1F' + std::to_wstring(message.HandleId);
    const std::wstring& key = partner.empty() ? handleKey : partner;
    if (DBITEM_MsgFriend* found = conversations_.Find(key)) return *found;

    auto conversation = std::make_unique<DBITEM_MsgFriend>();
    const DBITEM_AdrBFriend* contact =
        Contacts && !partner.empty() ? Contacts->ContactByNumber(partner) : nullptr;
    // A contact without a name leaves the name empty, as a call to it does.
    conversation->SetName(contact ? contact->GetDisplayName() : partner);
    conversation->Partner = partner;
    if (partner.empty()) conversation->HandleId = message.HandleId;
    return conversations_.Add(key, std::move(conversation));
}

void CMessageDB::PlaceMessage(std::unique_ptr<DBITEM_Message> message, DBITEM_handle* handle) {
    DBITEM_MsgFriend& conversation = ConversationFor(*message, handle);
    conversation.time = message->time;
    message->sender = message->IsSent != 0 ? static_cast<BaseItem*>(&ThisPhoneFriend()) : &conversation;
    const DBITEM_Message& placed = *message;
    conversations_.Place(conversation, std::move(message));
    seenKeys_.Add(placed);
    if (!placed.Guid.empty()) seenGuids_.Add(placed);
}

bool CMessageDB::AlreadyPlaced(const DBITEM_Message& message) const {
    // The guid first: it catches nearly every live copy and costs no key text.
    return seenGuids_.Contains(message.Guid) || seenKeys_.Contains(message);
}
