#include "extract/system/reminder_store_db.h"

#include <algorithm>
#include <utility>

#include "extract/system/calendar_db.h"
#include "platform/text_codec.h"

namespace {

using Item = DBITEM_CalendarFriend;

double Since2001(const StoredValue& value) {
    return value.kind == StoredValue::kInteger || value.kind == StoredValue::kReal ? Real(value) : 0;
}

// The reminder's identifier: 16 bytes of a UUID, written as the usual text.
std::string IdentifierText(const StoredValue& value) {
    const std::string_view bytes = Bytes(value);
    if (value.kind != StoredValue::kBlob || bytes.size() != 16) return Utf8Text(value);
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

}  // namespace

const TableMap<DBITEM_CalendarFriend>& ReminderTableMap() {
    static const TableMap<Item> map = {
        "ZREMCDREMINDER",
        {
            {"Z_PK", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.RowId = Integer32(v); }},
            {"ZTITLE", ColumnUse::kKey, [](Item& i, const StoredValue& v) { i.Summary = WideText(v); }},
            {"ZNOTES", ColumnUse::kOptional,
             [](Item& i, const StoredValue& v) {
                 i.Description = WideText(v);
                 i.DescriptionUtf8 = platform::WideToUtf8(i.Description);
             }},
            {"ZCOMPLETED", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.Completed = Integer(v) == 1; }},
            {"ZCOMPLETIONDATE", ColumnUse::kOptional,
             [](Item& i, const StoredValue& v) { i.CompletionDate = Since2001(v); }},
            // The reminder's date is its due date; one without stays undated.
            {"ZDUEDATE", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.time = Since2001(v); }},
            {"ZALLDAY", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.wallClock = Integer(v) == 1; }},
            {"ZTIMEZONE", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.StartZone = Utf8Text(v); }},
            {"ZPRIORITY", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.Priority = Integer32(v); }},
            {"ZMARKEDFORDELETION", ColumnUse::kOptional,
             [](Item& i, const StoredValue& v) { i.deleted = Integer(v) == 1 ? 1 : 0; }},
            {"ZLIST", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.ListId = Integer32(v); }},
            {"ZIDENTIFIER", ColumnUse::kOptional, [](Item& i, const StoredValue& v) { i.UUID = IdentifierText(v); }},
            {"ZDACALENDARITEMUNIQUEIDENTIFIER", ColumnUse::kOptional,
             [](Item& i, const StoredValue& v) { i.UniqueIdentifier = Utf8Text(v); }},
            {"ZCREATIONDATE", ColumnUse::kOptional,
             [](Item& i, const StoredValue& v) { i.CreationDate = Since2001(v); }},
            {"ZLASTMODIFIEDDATE", ColumnUse::kOptional,
             [](Item& i, const StoredValue& v) { i.LastModified = Since2001(v); }},
        },
        [](const Item& i) { return !i.Summary.empty(); },
    };
    return map;
}

namespace {

// The stored times as the calendar items hold them. The due date has no
// stand-in: a reminder without one is undated.
void SettleReminder(Item& item) {
    const double due = item.time;
    SettleCalendarTimes(item);
    if (due <= 0) item.time = 0;
    item.EntityType = kCalendarReminderKind;
    item.FromReminderStore = true;
}

}  // namespace

CReminderStoreDB::CReminderStoreDB() = default;

CReminderStoreDB::~CReminderStoreDB() = default;

std::string CReminderStoreDB::TableName(int tableIndex) {
    return mode_ == 0 && tableIndex == 0 ? "ZREMCDREMINDER" : std::string();
}

int CReminderStoreDB::Open(const char* path, int mode) {
    live_.clear();
    carved_.clear();
    problem_.clear();
    if (!CDbSqlite::Open(path, mode)) {
        problem_ = damage().empty() ? "the file does not open" : damage();
        return 0;
    }
    if (mode != 0) return 1;
    const bool read = ReadLiveRows(*this, ReminderTableMap(), notices_, [this](std::unique_ptr<Item> item) {
        SettleReminder(*item);
        live_.push_back(std::move(item));
    });
    if (!read) {
        // No known layout of the table to carve a damaged store with.
        problem_ = damage().empty() ? "no reminder table (ZREMCDREMINDER with ZTITLE)" : damage();
        return 0;
    }
    Carve();
    return 1;
}

void CReminderStoreDB::Carve() {
    // Neither Z_PK nor either identifier is given twice: a carved row with a
    // listed one is an older copy of that reminder, even when a later cell
    // overwrote its end.
    KeyIndex<Item, int32_t> byPk([](const Item& i) { return i.RowId; });
    KeyIndex<Item, std::string_view> byIdentifier([](const Item& i) { return std::string_view(i.UUID); });
    KeyIndex<Item, std::string_view> byUnique([](const Item& i) { return std::string_view(i.UniqueIdentifier); });
    KeyIndex<Item, std::wstring> byKey(CalendarKey);
    for (const std::unique_ptr<Item>& item : live_) {
        byPk.Add(*item);
        if (!item->UUID.empty()) byIdentifier.Add(*item);
        if (!item->UniqueIdentifier.empty()) byUnique.Add(*item);
        byKey.Add(*item);
    }
    const TableMap<Item>& map = ReminderTableMap();
    const int pk = MappedColumn(map, "Z_PK");
    const int identifier = MappedColumn(map, "ZIDENTIFIER");
    const int unique = MappedColumn(map, "ZDACALENDARITEMUNIQUEIDENTIFIER");
    const auto known = [&](const StoredValue* values) {
        const StoredValue& id = values[pk];
        if (id.kind == StoredValue::kInteger && id.integer > 0 && byPk.Contains(static_cast<int32_t>(id.integer)))
            return true;
        const StoredValue& text = values[unique];
        if (text.kind == StoredValue::kText && !text.bytes.empty() && byUnique.Contains(text.bytes)) return true;
        const StoredValue& uuid = values[identifier];
        return uuid.kind != StoredValue::kNull && !uuid.bytes.empty() && byIdentifier.Contains(IdentifierText(uuid));
    };
    std::vector<std::unique_ptr<Item>> found;
    ReadCarvedRows(*this, map, notices_, known, [&](std::unique_ptr<Item> item) {
        if (item->inferred) item->RowId = -1;
        SettleReminder(*item);
        found.push_back(std::move(item));
    });
    // Of two copies of a deleted reminder the one found last is kept.
    for (auto item = found.rbegin(); item != found.rend(); ++item) {
        if (byKey.Contains(**item)) continue;
        byKey.Add(**item);
        carved_.push_back(std::move(*item));
    }
    std::reverse(carved_.begin(), carved_.end());
}

std::vector<std::unique_ptr<DBITEM_CalendarFriend>> CReminderStoreDB::TakeReminders() {
    std::vector<std::unique_ptr<Item>> all = std::move(live_);
    for (std::unique_ptr<Item>& item : carved_) all.push_back(std::move(item));
    live_.clear();
    carved_.clear();
    return all;
}
