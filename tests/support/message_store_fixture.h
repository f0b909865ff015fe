// Messages stores (sms.db) built from the real schema texts of three iOS
// releases: handles and messages inserted, some deleted with their bytes left
// in the file, the rows a test cares about surrounded by filler messages so
// that no deletion happens on the table's last, partly filled page (SQLite
// rebalances that page and overwrites what was freed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app_database.h"

struct MessageStoreLayout {
    const char* label;
    const char* schemaFile;
    bool nanosecondDates;  // iOS 11 on: dates in nanoseconds since 2001
    int messageColumns;    // the message table's own column count
    int handleColumns;
    // The schema file whose attachment and message_attachment_join tables
    // the store gets: the trimmed iOS 14 file lacks them, so it takes the
    // newest shape there is.
    const char* attachmentSchemaFile;
};

// iOS 10.2 (60 columns, seconds), iOS 11.2 (64, nanoseconds), iOS 14
// (74, nanoseconds, a handle table of 6 columns).
const std::vector<MessageStoreLayout>& MessageStoreLayouts();

struct FixtureMessage {
    std::string text;
    int64_t handleId = 1;
    int64_t date = 0;                   // as the store keeps it
    FixtureValue isSent = int64_t{0};   // NULL allowed
    std::string guid;                   // empty: one made from the message's number
};

struct FixtureAttachment {
    std::string filename;      // the stored file, "~/Library/SMS/Attachments/..."; empty: NULL
    std::string transferName;  // the name it was sent under; empty: NULL
    int64_t totalBytes = 0;
    std::string mimeType = "image/jpeg";
};

class MessageStoreFixture {
public:
    // The date filler messages carry: 2017-06-14, seconds since 2001.
    static constexpr int64_t kFillerDateSeconds = 519091200;
    static constexpr const char* kFillerAddress = "filler@example.com";

    MessageStoreFixture(const std::string& path, const MessageStoreLayout& layout);

    // Returns the handle's ROWID. An empty `uncanonicalizedId` is stored as NULL.
    int64_t AddHandle(const std::string& id, const std::string& uncanonicalizedId = std::string());
    // Returns the message's ROWID.
    int64_t AddMessage(const FixtureMessage& message);
    // `count` messages of the filler handle, made on first use.
    void AddFiller(int count);
    // Adds an attachment row and its join row to `messageRowId`; returns the
    // attachment's ROWID. The tables are made on first use when the layout's
    // schema file lacks them.
    int64_t AddAttachment(int64_t messageRowId, const FixtureAttachment& attachment);
    // A store without the attachment tables, as trimmed stores are.
    void DropAttachmentTables();
    void DeleteMessage(int64_t rowId);
    void DeleteHandle(int64_t rowId);
    // A store date for `seconds` since 2001 in this layout's unit.
    int64_t StoreDate(int64_t seconds) const;
    void Close() { db_.Close(); }

    AppDatabase& db() { return db_; }

private:
    AppDatabase db_;
    MessageStoreLayout layout_;
    int messages_ = 0;
    int64_t fillerHandle_ = 0;
    int attachments_ = 0;
};
