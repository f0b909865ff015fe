#include "extract/system/voice_memo_db.h"

#include <utility>
#include <vector>

namespace {

using Recording = DBITEM_NoteVoice;

void ReadDate(Recording& r, const StoredValue& v) {
    r.time = AppleSeconds(v);
    r.RecordDate = Integer32(v);
}
void ReadDuration(Recording& r, const StoredValue& v) { r.Duration = static_cast<float>(Real(v)); }
void ReadLabel(Recording& r, const StoredValue& v) { r.Label = WideText(v); }
void ReadPath(Recording& r, const StoredValue& v) {
    r.Path = ValidUtf8Text(v);
    r.FileName = RecordingFileName(r.Path);
}
void ReadUniqueId(Recording& r, const StoredValue& v) { r.UniqueId = ValidUtf8Text(v); }
void ReadRowId(Recording& r, const StoredValue& v) {
    if (v.kind != StoredValue::kNull) r.RowId = Integer(v);
}

// What a recording cannot do without, carved: something to name it by.
bool Plausible(const Recording& r) { return !r.FileName.empty() || !r.Title.empty() || !r.UniqueId.empty(); }

// The shown title and the deleted mark, once every column is read.
void Complete(Recording& r, const char* source) {
    if (r.Title.empty()) r.Title = r.Label;
    r.Source = source;
    if (r.RecentlyDeleted()) r.deleted = 1;
}

}  // namespace

std::string RecordingFileName(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

const TableMap<DBITEM_NoteVoice>& CloudRecordingMap() {
    static const TableMap<Recording> map = {
        "ZCLOUDRECORDING",
        {
            {"Z_PK", ColumnUse::kOptional, ReadRowId},
            {"ZDATE", ColumnUse::kOptional, ReadDate},
            {"ZDURATION", ColumnUse::kOptional, ReadDuration},
            // Set while the recording waits in "Recently Deleted".
            {"ZEVICTIONDATE", ColumnUse::kOptional,
             [](Recording& r, const StoredValue& v) {
                 if (v.kind != StoredValue::kNull) r.EvictionDate = AppleSeconds(v);
             }},
            {"ZCUSTOMLABEL", ColumnUse::kOptional, ReadLabel},
            // The title the app shows, stored as plain text.
            {"ZENCRYPTEDTITLE", ColumnUse::kOptional, [](Recording& r, const StoredValue& v) { r.Title = WideText(v); }},
            {"ZPATH", ColumnUse::kOptional, ReadPath},
            {"ZUNIQUEID", ColumnUse::kOptional, ReadUniqueId},
        },
        Plausible,
    };
    return map;
}

const TableMap<DBITEM_NoteVoice>& LegacyRecordingMap() {
    static const TableMap<Recording> map = {
        "ZRECORDING",
        {
            {"Z_PK", ColumnUse::kOptional, ReadRowId},
            {"ZDATE", ColumnUse::kOptional, ReadDate},
            {"ZDURATION", ColumnUse::kOptional, ReadDuration},
            {"ZCUSTOMLABEL", ColumnUse::kOptional, ReadLabel},
            {"ZPATH", ColumnUse::kOptional, ReadPath},
            {"ZUNIQUEID", ColumnUse::kOptional, ReadUniqueId},
        },
        Plausible,
    };
    return map;
}

CNoteVoiceDB::CNoteVoiceDB(StoreKind kind) : kind_(kind) {}

CNoteVoiceDB::~CNoteVoiceDB() = default;

const TableMap<DBITEM_NoteVoice>& CNoteVoiceDB::Map() const {
    return kind_ == StoreKind::kCloud ? CloudRecordingMap() : LegacyRecordingMap();
}

std::string CNoteVoiceDB::TableName(int tableIndex) {
    if (mode_ != 0 || tableIndex != kTableRecordings) return std::string();
    return Map().table;
}

void CNoteVoiceDB::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    record.reset();
    if (mode_ != 0 || tableIndex != kTableRecordings) CDbSqlite::ReadRow(tableIndex, record, query);
}

void CNoteVoiceDB::Clear() {
    recordings_.Clear();
    byUniqueId_.Release();
    byFile_.Release();
}

void CNoteVoiceDB::Remember(const DBITEM_NoteVoice& recording) {
    if (!recording.UniqueId.empty()) byUniqueId_.Add(recording);
    if (!recording.FileName.empty()) byFile_.Add(recording);
}

int CNoteVoiceDB::Open(const char* path, int mode) {
    if (!CDbSqlite::Open(path, mode)) return 0;
    Clear();
    if (mode != 0) return 1;

    const TableMap<Recording>& map = Map();
    const char* source = kind_ == StoreKind::kCloud ? "CloudRecordings.db" : "Recordings.db";
    ReadLiveRows(*this, map, notices_, [&](std::unique_ptr<Recording> recording) {
        Complete(*recording, source);
        recordings_.AddLive(std::move(recording));
    });
    for (BaseItem* item : recordings_.Items()) Remember(*static_cast<Recording*>(item));

    std::vector<std::unique_ptr<Recording>> carved;
    ReadCarvedRows(*this, map, notices_, [&](std::unique_ptr<Recording> recording) {
        Complete(*recording, source);
        recording->deleted = 1;
        carved.push_back(std::move(recording));
    });
    recordings_.PlaceDeleted(carved, [this](const Recording& recording) {
        if ((!recording.UniqueId.empty() && byUniqueId_.Contains(recording.UniqueId)) ||
            (!recording.FileName.empty() && byFile_.Contains(recording.FileName)))
            return false;
        Remember(recording);
        return true;
    });
    byUniqueId_.Release();
    byFile_.Release();
    return static_cast<int>(recordings_.Items().size());
}
