#include "message_store_fixture.h"

#include <sqlite3.h>

#include <stdexcept>

#include "fixture_guid.h"

const std::vector<MessageStoreLayout>& MessageStoreLayouts() {
    static const std::vector<MessageStoreLayout> layouts = {
        {"iOS 10.2", "sms.sql", false, 60, 5, "sms.sql"},
        {"iOS 11.2", "sms_ios11.2.sql", true, 64, 5, "sms_ios11.2.sql"},
        {"iOS 14", "sms_ios14.sql", true, 74, 6, "sms_ios11.2.sql"},
    };
    return layouts;
}

MessageStoreFixture::MessageStoreFixture(const std::string& path, const MessageStoreLayout& layout)
    : db_(path, layout.schemaFile), layout_(layout) {}

int64_t MessageStoreFixture::AddHandle(const std::string& id, const std::string& uncanonicalizedId) {
    return db_.Insert("handle", {"id", "service", "uncanonicalized_id"},
                      {id, std::string("SMS"),
                       uncanonicalizedId.empty() ? FixtureValue(nullptr) : FixtureValue(uncanonicalizedId)});
}

int64_t MessageStoreFixture::AddMessage(const FixtureMessage& message) {
    const int number = messages_++;
    // The carver knows a message by its 36-character guid and account guid,
    // and needs the read time to be 0 or a full date; both are as the phone
    // writes them.
    return db_.Insert("message",
                      {"guid", "text", "handle_id", "service", "account", "account_guid", "date", "date_read",
                       "date_delivered", "is_from_me", "is_sent", "attributedBody"},
                      {message.guid.empty() ? FixtureGuid('M', number) : message.guid, message.text,
                       message.handleId, std::string("SMS"), std::string("p:+15550100"),
                       FixtureGuid('N', number), message.date, int64_t{0}, message.date, message.isSent,
                       message.isSent, std::vector<uint8_t>{0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm'}});
}

void MessageStoreFixture::AddFiller(int count) {
    if (fillerHandle_ == 0) fillerHandle_ = AddHandle(kFillerAddress);
    db_.Exec("BEGIN;");
    for (int i = 0; i < count; ++i) {
        FixtureMessage filler;
        filler.text = "filler message " + std::to_string(messages_) + " that only takes up room in the page";
        filler.handleId = fillerHandle_;
        filler.date = StoreDate(kFillerDateSeconds + messages_);
        AddMessage(filler);
    }
    db_.Exec("COMMIT;");
}

namespace {

// "CREATE TABLE <table> (...);" as the schema text writes it.
std::string CreateStatement(const std::string& schema, const std::string& table) {
    const size_t start = schema.find("CREATE TABLE " + table + " (");
    const size_t end = start == std::string::npos ? start : schema.find(");", start);
    if (end == std::string::npos) throw std::runtime_error("no table " + table + " in the schema text");
    return schema.substr(start, end + 2 - start);
}

bool HasTable(AppDatabase& db, const std::string& table) {
    bool found = false;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &statement,
                       nullptr);
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

FixtureValue TextOrNull(const std::string& text) { return text.empty() ? FixtureValue(nullptr) : FixtureValue(text); }

}  // namespace

int64_t MessageStoreFixture::AddAttachment(int64_t messageRowId, const FixtureAttachment& attachment) {
    const std::string schema = LoadSchemaText(layout_.attachmentSchemaFile);
    for (const char* table : {"attachment", "message_attachment_join"})
        if (!HasTable(db_, table)) db_.Exec(CreateStatement(schema, table));
    const int number = attachments_++;
    std::vector<std::string> columns = {"guid", "filename", "transfer_name", "total_bytes", "mime_type", "is_outgoing"};
    std::vector<FixtureValue> values = {FixtureGuid('A', number), TextOrNull(attachment.filename),
                                        TextOrNull(attachment.transferName), attachment.totalBytes,
                                        attachment.mimeType, int64_t{0}};
    if (CreateStatement(schema, "attachment").find("original_guid") != std::string::npos) {
        columns.push_back("original_guid");
        values.push_back(FixtureGuid('O', number));
    }
    const int64_t rowId = db_.Insert("attachment", columns, values);
    db_.Insert("message_attachment_join", {"message_id", "attachment_id"}, {messageRowId, rowId});
    return rowId;
}

void MessageStoreFixture::DropAttachmentTables() {
    db_.Exec("DROP TABLE IF EXISTS message_attachment_join; DROP TABLE IF EXISTS attachment;");
}

void MessageStoreFixture::DeleteMessage(int64_t rowId) {
    if (db_.Delete("message", "ROWID = " + std::to_string(rowId)) != 1)
        throw std::runtime_error("no message " + std::to_string(rowId));
}

void MessageStoreFixture::DeleteHandle(int64_t rowId) {
    if (db_.Delete("handle", "ROWID = " + std::to_string(rowId)) != 1)
        throw std::runtime_error("no handle " + std::to_string(rowId));
}

int64_t MessageStoreFixture::StoreDate(int64_t seconds) const {
    return layout_.nanosecondDates ? seconds * 1000000000 : seconds;
}
