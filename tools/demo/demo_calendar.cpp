// Calendar.sqlitedb: a local store with an events calendar and a reminders
// list, a handful of events and reminders, some of each deleted, an all-day
// holiday among them; and a store of the Reminders app as iOS 13 on keeps
// it, with live, completed, held and deleted reminders.
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/demo_apps.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

constexpr int kEventEntity = 2;
constexpr int kReminderEntity = 3;

struct DemoItem {
    int entityType;
    const char* summary;
    const char* description;  // short, or nullptr
    int dayOf2017;
    int startHour;  // -1: no start (an undated reminder)
    int hours;      // 24 with allDay: the whole day
    int location;  // 0, or a row of kLocations counting from 1
    bool deleted;
    bool allDay = false;  // kept as the day's wall-clock midnight, in no zone
    double fraction = 0;  // a start with a fraction of a second is a double on disk
};

struct DemoLocation {
    const char* title;
    const char* address;
};

const DemoLocation kLocations[] = {
    {"国贸大厦 A 座", "北京市朝阳区建国门外大街1号"},
    {"Pudong Airport T2", "Shanghai, China"},
};

const DemoItem kItems[] = {
    {kEventEntity, "项目周会", "带上季度报表", 44, 10, 1, 1, false},
    {kEventEntity, "妈妈生日", nullptr, 97, 18, 3, 0, false},
    {kEventEntity, "Flight to Shanghai", "CA1831, seat 32K", 158, 8, 2, 2, false},
    {kEventEntity, "看牙医", "复查", 201, 15, 1, 0, true},
    {kEventEntity, "家长会", nullptr, 262, 19, 2, 0, false},
    {kEventEntity, "国庆节", nullptr, 273, 0, 24, 0, false, true},
    {kEventEntity, "Haircut, Wang's", "Ask for Lily", 230, 17, 1, 0, true, false, 0.5},
    {kReminderEntity, "交物业费", nullptr, 120, 9, 0, 0, false},
    {kReminderEntity, "Renew passport", nullptr, 300, 9, 0, 0, true},
    {kReminderEntity, "取干洗衣服", nullptr, 0, -1, 0, 0, true},
};

struct DemoReminder {
    const char* title;
    const char* notes;  // or nullptr
    int dueDayOf2017;   // -1: none
    bool completed;
    int priority;       // 0 none, 1 high, 5 medium, 9 low
    bool held;          // in the app's recently deleted state
    bool deleted;       // its row deleted
};

const DemoReminder kReminders[] = {
    {"Buy birthday gift for Mom", "Scarf, or the blue teapot", 95, false, 1, false, false},
    {"订酒店", nullptr, 150, true, 0, false, false},
    {"Car service", "Oil change, tyres", 180, false, 5, false, false},
    {"Cancel gym membership", nullptr, 210, false, 0, true, false},
    {"还信用卡", "招商银行", 240, false, 1, false, true},
    {"Read \"Dream of the Red Chamber\"", nullptr, -1, false, 9, false, true},
    {"Backup photos", nullptr, -1, false, 0, false, false},
};

}  // namespace

void WriteDemoCalendar(BackupBuilder& builder) {
    DemoRandom random(0xCA1E4DA2);
    StoredDatabase db(builder, "HomeDomain", "Library/Calendar/Calendar.sqlitedb", "Calendar.sql");
    const int64_t store = db.Put("Store", {{"name", "Default"},
                                           {"default_alarm_offset", 0},
                                           {"type", 0},
                                           {"disabled", 0},
                                           {"flags", 0},
                                           {"external_id", "local"},
                                           {"persistent_id", random.Uuid()}});
    const int64_t eventsCalendar = db.Put("Calendar", {{"store_id", store},
                                                       {"title", "家庭"},
                                                       {"flags", 0},
                                                       {"color", "#1BADF8"},
                                                       {"type", "local"},
                                                       {"supported_entity_types", 4},
                                                       {"display_order", 0},
                                                       {"UUID", random.Uuid()}});
    const int64_t remindersCalendar = db.Put("Calendar", {{"store_id", store},
                                                          {"title", "提醒事项"},
                                                          {"flags", 0},
                                                          {"color", "#FF9500"},
                                                          {"type", "local"},
                                                          {"supported_entity_types", 8},
                                                          {"display_order", 1},
                                                          {"UUID", random.Uuid()}});

    // Items take rowids 1, 2, ... in list order; each location row names its item.
    std::vector<int64_t> locationIds;
    for (size_t i = 0; i < std::size(kItems); ++i) {
        const int location = kItems[i].location;
        locationIds.push_back(
            location ? db.Put("Location", {{"title", kLocations[location - 1].title},
                                           {"address", kLocations[location - 1].address},
                                           {"item_owner_id", static_cast<int64_t>(i + 1)}})
                     : 0);
    }

    std::vector<int64_t> deleted;
    for (size_t i = 0; i < std::size(kItems); ++i) {
        const DemoItem& item = kItems[i];
        // Whole seconds since 2001: an integral REAL lies on disk as an integer.
        // Zoned times are Shanghai's (UTC+8); an all-day item keeps its
        // midnight as the clock reads it.
        const int64_t start = kStart2017 + item.dayOf2017 * int64_t{86400} +
                              (item.allDay ? 0 : (item.startHour - 8) * int64_t{3600});
        const bool dated = item.startHour >= 0;
        const int64_t created = start - random.Between(3, 40) * int64_t{86400};
        const bool event = item.entityType == kEventEntity;
        const int64_t id =
            db.Put("CalendarItem",
                   {{"summary", item.summary},
                    {"location_id", locationIds[i]},
                    {"description", item.description},
                    {"start_date", dated ? Cell(static_cast<double>(start) + item.fraction) : Cell(nullptr)},
                    {"start_tz", item.allDay ? "_float" : "Asia/Shanghai"},
                    {"end_date",
                     event ? Cell(static_cast<double>(start + item.hours * 3600) + item.fraction) : Cell(nullptr)},
                    {"end_tz", event ? (item.allDay ? "_float" : "Asia/Shanghai") : nullptr},
                    {"all_day", item.allDay ? 1 : 0},
                    {"calendar_id", event ? eventsCalendar : remindersCalendar},
                    {"status", 0},
                    {"invitation_status", 0},
                    {"availability", 0},
                    {"privacy_level", 0},
                    {"last_modified", static_cast<double>(created + 3600)},
                    {"sequence_num", 0},
                    {"external_id", nullptr},  // a local calendar's items have none
                    {"unique_identifier", random.Uuid()},
                    {"hidden", 0},
                    {"has_recurrences", 0},
                    {"has_attendees", 0},
                    {"UUID", random.Uuid()},
                    {"entity_type", item.entityType},
                    {"priority", event ? 0 : 1},
                    {"due_date", event || !dated ? Cell(nullptr) : Cell(static_cast<double>(start))},
                    {"due_tz", event || !dated ? nullptr : "Asia/Shanghai"},
                    {"due_all_day", 0},
                    {"completion_date", nullptr},
                    {"creation_date", static_cast<double>(created)}});
        if (id != static_cast<int64_t>(i + 1))
            throw std::logic_error("calendar items out of order");
        if (item.deleted) deleted.push_back(id);
    }
    db.Delete("CalendarItem", RowIdsIn("ROWID", deleted));
    db.Finish();
}

void WriteDemoReminders(BackupBuilder& builder) {
    DemoRandom random(0x5E3D1A7B);
    StoredDatabase db(builder, "AppDomainGroup-group.com.apple.reminders", kDemoReminderStore, "Reminders_Data.sql");
    const int64_t list = db.Put("ZREMCDBASELIST", {{"Z_ENT", 12}, {"Z_OPT", 1}, {"ZMARKEDFORDELETION", 0},
                                                   {"ZNAME", "Reminders"}});
    std::vector<int64_t> deleted;
    for (const DemoReminder& reminder : kReminders) {
        const int64_t created = kStart2017 + random.Between(0, 60) * int64_t{86400} + random.Below(86400);
        const bool dated = reminder.dueDayOf2017 >= 0;
        // Due at nine in the morning, Shanghai time.
        const int64_t due = kStart2017 + reminder.dueDayOf2017 * int64_t{86400} + 3600;
        std::vector<uint8_t> identifier(16);
        for (uint8_t& byte : identifier) byte = static_cast<uint8_t>(random.Below(256));
        const int64_t id = db.Put(
            "ZREMCDREMINDER",
            {{"Z_ENT", 31},
             {"Z_OPT", 2},
             {"ZACCOUNT", 1},
             {"ZALLDAY", 0},
             {"ZCKDIRTYFLAGS", 0},
             {"ZCOMPLETED", reminder.completed ? 1 : 0},
             {"ZFLAGGED", 0},
             {"ZLIST", list},
             {"ZMARKEDFORDELETION", reminder.held ? 1 : 0},
             {"ZPRIORITY", reminder.priority},
             {"ZCOMPLETIONDATE", reminder.completed ? Cell(static_cast<double>(due) - 7200.25) : Cell(nullptr)},
             {"ZCREATIONDATE", static_cast<double>(created) + random.Fraction()},
             {"ZDISPLAYDATEDATE", dated ? Cell(static_cast<double>(due)) : Cell(nullptr)},
             {"ZDUEDATE", dated ? Cell(static_cast<double>(due)) : Cell(nullptr)},
             {"ZLASTMODIFIEDDATE", static_cast<double>(created + 3600) + random.Fraction()},
             {"ZCKIDENTIFIER", random.Uuid()},
             {"ZDACALENDARITEMUNIQUEIDENTIFIER", random.Uuid()},
             {"ZNOTES", reminder.notes},
             {"ZTIMEZONE", dated ? "Asia/Shanghai" : nullptr},
             {"ZTITLE", reminder.title},
             {"ZIDENTIFIER", identifier}});
        if (reminder.deleted) deleted.push_back(id);
    }
    db.Delete("ZREMCDREMINDER", RowIdsIn("Z_PK", deleted));
    db.Finish();
}
