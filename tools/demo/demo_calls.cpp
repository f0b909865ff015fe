// CallHistory.storedata: about eighty calls over 2017 in the 21-column
// ZCALLRECORD of iOS 10 and 11, then a dozen of them deleted.
#include <algorithm>
#include <string>
#include <vector>

#include "demo/demo_apps.h"
#include "demo/demo_cast.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

constexpr int kCallCount = 80;
constexpr int kDeletedCalls = 12;
// Deletions spare the newest calls: they sit on the table's last, partly
// empty leaf, and emptying that further makes SQLite rebalance the leaves,
// which rewrites the pages and overwrites the freed records.
constexpr int kNewestCallsKept = 30;
constexpr int kCallRecordEntity = 2;  // Z_ENT of CallRecord; CallDBProperties is 1

const char* const kCities[] = {"北京", "上海", "广州", "深圳", "杭州"};

const DemoCaller& PickCaller(DemoRandom& random) {
    const std::vector<DemoCaller>& callers = DemoCallers();
    int total = 0;
    for (const DemoCaller& caller : callers) total += caller.weight;
    int ticket = random.Below(total);
    for (const DemoCaller& caller : callers) {
        if (ticket < caller.weight) return caller;
        ticket -= caller.weight;
    }
    return callers.back();
}

}  // namespace

void WriteDemoCalls(BackupBuilder& builder) {
    DemoRandom random(0xCA11CA11);
    // Like the phone's own store, kept in WAL mode; this backup caught it
    // before a checkpoint, so every row lies in the log alone.
    AppDatabaseOptions logged;
    logged.walMode = true;
    StoredDatabase db(builder, "HomeDomain", "Library/CallHistoryDB/CallHistory.storedata", "CallHistory.sql",
                      logged);

    // A short call, deleted later: a carrier's service number, no location.
    const int64_t shortCall = db.Put("ZCALLRECORD", {{"Z_ENT", kCallRecordEntity},
                                                     {"Z_OPT", 1},
                                                     {"ZANSWERED", 1},
                                                     {"ZCALLTYPE", 1},
                                                     {"ZORIGINATED", 1},
                                                     {"ZDATE", static_cast<double>(kStart2017) + 0.5},
                                                     {"ZDURATION", 42.5},
                                                     {"ZUNIQUE_ID", random.Uuid()},
                                                     {"ZADDRESS", "10086"}});

    std::vector<double> dates;
    for (int i = 0; i < kCallCount; ++i)
        dates.push_back(static_cast<double>(kStart2017) + random.Amount(0, 365 * 86400 - 1));
    std::sort(dates.begin(), dates.end());

    std::vector<int64_t> ids;
    for (double date : dates) {
        const DemoCaller& caller = PickCaller(random);
        const bool originated = random.Percent(40);
        const bool answered = random.Percent(originated ? 80 : 75);
        // ZDATE keeps its fraction so it stays a REAL on disk; durations too.
        const double duration = answered ? random.Amount(8, 900) : 0.0;
        const bool mobile =
            caller.address[0] == '1' || std::string(caller.address).rfind("+861", 0) == 0;
        ids.push_back(
            db.Put("ZCALLRECORD", {{"Z_ENT", kCallRecordEntity},
                                   {"Z_OPT", 1},
                                   {"ZANSWERED", answered ? 1 : 0},
                                   {"ZCALL_CATEGORY", 1},
                                   {"ZCALLTYPE", 1},
                                   {"ZDISCONNECTED_CAUSE", 0},
                                   {"ZHANDLE_TYPE", 2},
                                   {"ZNUMBER_AVAILABILITY", 0},
                                   {"ZORIGINATED", originated ? 1 : 0},
                                   {"ZREAD", 1},
                                   {"ZDATE", date},
                                   {"ZDURATION", duration},
                                   {"ZISO_COUNTRY_CODE", caller.countryCode},
                                   {"ZLOCATION", mobile ? Pick(random, kCities) : nullptr},
                                   {"ZSERVICE_PROVIDER", "com.apple.Telephony"},
                                   {"ZUNIQUE_ID", random.Uuid()},
                                   {"ZADDRESS", caller.address}}));
    }
    db.Put("ZCALLDBPROPERTIES", {{"Z_ENT", 1},
                                 {"Z_OPT", 1},
                                 {"ZTIMER_ALL", 41235.5},
                                 {"ZTIMER_INCOMING", 20120.25},
                                 {"ZTIMER_LAST", 95.5},
                                 {"ZTIMER_LIFETIME", 41235.5},
                                 {"ZTIMER_OUTGOING", 21115.25}});

    // Calls wiped from the list one by one.
    std::vector<int64_t> deleted = {shortCall};
    while (static_cast<int>(deleted.size()) < kDeletedCalls + 1) {
        const int64_t id = ids[static_cast<size_t>(random.Below(kCallCount - kNewestCallsKept))];
        if (std::find(deleted.begin(), deleted.end(), id) == deleted.end()) deleted.push_back(id);
    }
    std::sort(deleted.begin(), deleted.end());
    db.Delete("ZCALLRECORD", RowIdsIn("Z_PK", deleted));
    db.Finish();
}
