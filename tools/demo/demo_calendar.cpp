// Calendar.sqlitedb: a local store with an events calendar and a reminders
// list, a handful of events and reminders, one of each deleted.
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
    int startHour;
    int hours;
    int location;  // 0, or a row of kLocations counting from 1
    bool deleted;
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
    {kEventEntity, "Flight to Shanghai", "CA1831", 158, 8, 2, 2, false},
    {kEventEntity, "看牙医", "复查", 201, 15, 1, 0, true},
    {kEventEntity, "家长会", nullptr, 262, 19, 2, 0, false},
    {kReminderEntity, "交物业费", nullptr, 120, 9, 0, 0, false},
    {kReminderEntity, "Renew passport", nullptr, 300, 9, 0, 0, true},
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
        const int64_t start =
            kStart2017 + item.dayOf2017 * int64_t{86400} + (item.startHour - 8) * 3600;
        const int64_t created = start - random.Between(3, 40) * int64_t{86400};
        const bool event = item.entityType == kEventEntity;
        const int64_t id =
            db.Put("CalendarItem",
                   {{"summary", item.summary},
                    {"location_id", locationIds[i]},
                    {"description", item.description},
                    {"start_date", static_cast<double>(start)},
                    {"start_tz", "Asia/Shanghai"},
                    {"end_date",
                     event ? Cell(static_cast<double>(start + item.hours * 3600)) : Cell(nullptr)},
                    {"end_tz", event ? "Asia/Shanghai" : nullptr},
                    {"all_day", 0},
                    {"calendar_id", event ? eventsCalendar : remindersCalendar},
                    {"status", 0},
                    {"invitation_status", 0},
                    {"availability", 0},
                    {"privacy_level", 0},
                    {"last_modified", static_cast<double>(created + 3600)},
                    {"sequence_num", 0},
                    {"external_id", random.Uuid() + ".ics"},
                    {"unique_identifier", random.Uuid()},
                    {"hidden", 0},
                    {"has_recurrences", 0},
                    {"has_attendees", 0},
                    {"UUID", random.Uuid()},
                    {"entity_type", item.entityType},
                    {"priority", event ? 0 : 1},
                    {"due_date", event ? Cell(nullptr) : Cell(static_cast<double>(start))},
                    {"due_tz", event ? nullptr : "Asia/Shanghai"},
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
