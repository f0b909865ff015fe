#include "extract/system/message_db.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "extract/system/address_book_db.h"
#include "extract/system/apple_time.h"
#include "extract/system/attributed_body.h"
#include "extract/system/row_columns.h"
#include "platform/text_codec.h"

namespace {

// One entry of the message table's column list; only counted.
struct MessageColumnItem : BaseItem {};

}  // namespace

std::wstring UnknownNumberPartner(int32_t handleId) { return L"未知号码_" + std::to_wstring(handleId); }

CMessageDB::CMessageDB(CAddressBookDB* contacts) : Contacts(contacts) {}

CMessageDB::~CMessageDB() = default;

std::string CMessageDB::TableName(int tableIndex) {
    if (mode_ != 0) return std::string();
    switch (tableIndex) {
        case kTableMessage: return "message inner join handle on message.handle_id=handle.ROWID";
        case kTableHandle: return "handle";
        case kTableMessageColumns: return "pragma_table_info('message')";
        default: return std::string();
    }
}

void CMessageDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    record.reset();
    if (mode_ != 0) return;
    switch (tableIndex) {
        case kTableMessage: ReadLiveMessage(query); return;
        case kTableHandle: {
            const RowColumns row(query);
            auto handle = std::make_unique<DBITEM_handle>();
            handle->Partner = row.Wide("uncanonicalized_id");
            if (handle->Partner.empty()) handle->Partner = row.Wide("id");
            record = std::move(handle);
            return;
        }
        case kTableMessageColumns: record = std::make_unique<MessageColumnItem>(); return;
        default: CDbSqlite::ReadRow(tableIndex, record, query); return;
    }
}

void CMessageDB::ReadLiveMessage(CppSQLite3Query& query) {
    const RowColumns row(query);
    auto message = std::make_unique<DBITEM_Message>();
    message->RowId = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(row.Int64At(0))));
    message->Guid = platform::Utf8ToAnsi(row.Utf8At(1));
    message->Text = row.WideAt(2);
    if (message->Text.empty()) message->Text = platform::Utf8ToWide(AttributedBodyText(row.Blob("attributedBody")));
    message->HandleId = row.Int32("handle_id");
    message->Account = row.Wide("account");
    message->time = NormalizeAppleTime(row.Int64("date"));
    // Read by position on purpose: a store without is_sent cannot tell sent
    // from received, and the access raises, which ends the live rows.
    message->IsSent = query.getIntField(row.Index("is_sent"), 0);
    message->DestinationCallerId = row.Ansi("destination_caller_id");
    message->Partner = row.Wide("uncanonicalized_id");
    message->HandleAddress = row.Wide("id");
    if (message->Partner.empty()) message->Partner = message->HandleAddress;
    if (message->Partner.empty()) message->Partner = UnknownNumberPartner(message->HandleId);
    PlaceMessage(std::move(message));
}

void CMessageDB::Clear() {
    Conversations.clear();
    ConversationsByPartner.clear();
    SeenMessages.clear();
    SeenGuids.clear();
    PendingDeleted.clear();
    frontMoves_.clear();
    owned_.clear();
    CarvedWidth = 0;
}

int CMessageDB::Open(const char* path, int mode) {
    ThisPhoneFriend().SetName(L"本机号码");
    if (!CDbSqlite::Open(path, mode)) return 0;
    Clear();
    if (mode != 0) return 1;

    RecordList none;
    ReadTable(none, kTableMessage);
    // Carved records are records of the message table alone; the width of
    // the joined query depends on the handle table too.
    CarvedWidth = MessageColumnCount();
    CarveMessages();
    PlaceCarvedMessages();
    // Nothing is placed after this: the duplicate indexes give their memory back.
    SeenMessages = {};
    SeenGuids = {};
    return 1;
}

int CMessageDB::MessageColumnCount() {
    RecordList columns;
    ReadTable(columns, kTableMessageColumns);
    return static_cast<int>(columns.size());
}

DBITEM_MsgFriend& CMessageDB::ConversationFor(const DBITEM_Message& message) {
    const auto found = ConversationsByPartner.find(message.Partner);
    if (found != ConversationsByPartner.end()) return *found->second;

    auto conversation = std::make_unique<DBITEM_MsgFriend>();
    if (Contacts) {
        if (const DBITEM_AdrBFriend* contact = Contacts->ContactByNumber(message.Partner))
            conversation->SetName(contact->GetDisplayName());
    }
    if (conversation->Name.empty()) conversation->SetName(message.Partner);
    conversation->Partner = message.Partner;
    DBITEM_MsgFriend& placed = *conversation;
    ConversationsByPartner[message.Partner] = &placed;
    if (message.deleted)
        MoveToFront(&placed);
    else
        Conversations.push_back(&placed);
    owned_.push_back(std::move(conversation));
    return placed;
}

void CMessageDB::MoveToFront(DBITEM_MsgFriend* conversation) { frontMoves_.push_back(conversation); }

void CMessageDB::ApplyFrontMoves() {
    // The last move of a conversation decides its place: latest first.
    std::unordered_set<BaseItem*> moved;
    ItemList ordered;
    for (auto move = frontMoves_.rbegin(); move != frontMoves_.rend(); ++move)
        if (moved.insert(*move).second) ordered.push_back(*move);
    for (BaseItem* conversation : Conversations)
        if (!moved.count(conversation)) ordered.push_back(conversation);
    Conversations.swap(ordered);
    frontMoves_.clear();
}

void CMessageDB::PlaceMessage(std::unique_ptr<DBITEM_Message> message) {
    DBITEM_MsgFriend& conversation = ConversationFor(*message);
    conversation.time = message->time;
    if (message->deleted) {
        ++conversation.DeletedCount;
        conversation.deletedCount = conversation.DeletedCount;
    }
    message->conversation = &conversation;
    message->sender = message->IsSent != 0 ? static_cast<BaseItem*>(&ThisPhoneFriend()) : &conversation;
    if (message->deleted && !conversation.deleted) {
        conversation.deleted = 1;
        MoveToFront(&conversation);
    }
    DBITEM_Message* placed = message.get();
    conversation.AddMessage(std::move(message));
    // One entry per key is enough: only whether a key was seen matters.
    const std::wstring key = MessageKey(*placed);
    const size_t hash = std::hash<std::wstring>{}(key);
    if (!KeySeen(key, hash)) SeenMessages.emplace(hash, placed);
    if (!placed->Guid.empty()) SeenGuids.insert(placed->Guid);
}

bool CMessageDB::KeySeen(const std::wstring& key, size_t hash) const {
    const auto candidates = SeenMessages.equal_range(hash);
    for (auto candidate = candidates.first; candidate != candidates.second; ++candidate)
        if (MessageKey(*candidate->second) == key) return true;
    return false;
}

bool CMessageDB::AlreadyPlaced(const DBITEM_Message& message) const {
    // The guid first: it catches nearly every live copy and costs no key text.
    if (SeenGuids.count(message.Guid)) return true;
    const std::wstring key = MessageKey(message);
    return KeySeen(key, std::hash<std::wstring>{}(key));
}
