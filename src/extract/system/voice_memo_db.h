// The voice memo extractor: the recordings of one store of the voice memo
// app, live rows and rows carved from the store's free space, each read by
// column name. Current phones keep CloudRecordings.db (table
// ZCLOUDRECORDING), releases before it Recordings.db (table ZRECORDING),
// which the app migrates and deletes on update. Where the audio lies is for
// the caller to find: a record only says the file name its row gives.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "db/db_sqlite.h"
#include "extract/record_set.h"
#include "extract/system/voice_memo_record.h"
#include "extract/table_map.h"
#include "model/analysis_notice.h"

// The columns of each store's recordings table and the fields they fill.
const TableMap<DBITEM_NoteVoice>& CloudRecordingMap();
const TableMap<DBITEM_NoteVoice>& LegacyRecordingMap();

// The last part of a stored path ("/" or "\" separated); the path itself
// when it has no separator.
std::string RecordingFileName(std::string_view path);

class CNoteVoiceDB : public CDbSqlite {
public:
    enum class StoreKind : uint8_t { kCloud, kLegacy };
    enum TableIndex : int { kTableRecordings = 0 };

    explicit CNoteVoiceDB(StoreKind kind = StoreKind::kCloud);
    ~CNoteVoiceDB() override;

    std::string TableName(int tableIndex) override;
    void ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) override;
    // Mode 0 reads the live rows, then the carved ones. 0 when the file does
    // not open, else the number of recordings.
    int Open(const char* path, int mode) override;

    StoreKind kind() const { return kind_; }
    // Recordings: carved ones first, then the live rows in reading order.
    const ItemList& Results() const { return recordings_.Items(); }
    void SetNotices(NoticeSink* notices) { notices_ = notices; }

private:
    const TableMap<DBITEM_NoteVoice>& Map() const;
    void Clear();
    void Remember(const DBITEM_NoteVoice& recording);

    StoreKind kind_;
    NoticeSink* notices_ = nullptr;
    ListedRecords<DBITEM_NoteVoice> recordings_;
    // A carved row with a listed recording's unique id or audio file is an
    // older copy of that recording (the app rewrites its row on every edit),
    // not a recording of its own.
    KeyIndex<DBITEM_NoteVoice, std::string_view> byUniqueId_{UniqueIdOf};
    KeyIndex<DBITEM_NoteVoice, std::string_view> byFile_{FileOf};

    static std::string_view UniqueIdOf(const DBITEM_NoteVoice& recording) { return recording.UniqueId; }
    static std::string_view FileOf(const DBITEM_NoteVoice& recording) { return recording.FileName; }
};
