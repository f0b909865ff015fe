#include "message_store_fixture.h"

#include <stdexcept>

#include "fixture_guid.h"

const std::vector<MessageStoreLayout>& MessageStoreLayouts() {
    static const std::vector<MessageStoreLayout> layouts = {
        {"iOS 10.2", "sms.sql", false, 60, 5},
        {"iOS 11.2", "sms_ios11.2.sql", true, 64, 5},
        {"iOS 14", "sms_ios14.sql", true, 74, 6},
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
