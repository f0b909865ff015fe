// AddressBook.sqlitedb: the cast as persons with their phone and e-mail
// multi-values; the people marked deleted are removed afterwards, person
// rows and multi-values alike.
#include <algorithm>
#include <string>
#include <vector>

#include "demo/demo_apps.h"
#include "demo/demo_cast.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

constexpr int kPhoneProperty = 3;
constexpr int kEmailProperty = 4;

// Rows of ABMultiValueLabel, in this order: ids 1 to 4.
const char* const kLabels[] = {"_$!<Mobile>!$_", "iPhone", "_$!<Home>!$_", "_$!<Work>!$_"};
constexpr int kMobileLabel = 1;
constexpr int kIPhoneLabel = 2;
constexpr int kHomeLabel = 3;
constexpr int kWorkLabel = 4;

}  // namespace

void WriteDemoContacts(BackupBuilder& builder) {
    DemoRandom random(0xC0117AC7);
    StoredDatabase db(builder, "HomeDomain", "Library/AddressBook/AddressBook.sqlitedb",
                      "AddressBook.sql");
    for (const char* label : kLabels) db.Put("ABMultiValueLabel", {{"value", label}});

    // The people deleted later were added first: their rows stay clear of the
    // table's last, partly empty leaf, where a deletion would make SQLite
    // rebalance the leaves and overwrite the freed records.
    std::vector<DemoPerson> people = DemoPeople();
    std::stable_partition(people.begin(), people.end(),
                          [](const DemoPerson& person) { return person.deleted; });

    // A short row, deleted later: a first name and one number.
    const int64_t shortPerson = db.Put("ABPerson", {{"First", "阿杰"},
                                                    {"Kind", 0},
                                                    {"LastSort", "阿杰"},
                                                    {"CreationDate", kStart2017 - 86400 * 90},
                                                    {"ModificationDate", kStart2017 - 86400 * 90},
                                                    {"guid", random.Uuid()}});
    db.Put("ABMultiValue", {{"record_id", shortPerson},
                            {"property", kPhoneProperty},
                            {"identifier", 0},
                            {"label", kMobileLabel},
                            {"value", "13912345678"},
                            {"guid", random.Uuid()}});
    std::vector<int64_t> deletedPeople = {shortPerson};
    for (const DemoPerson& person : people) {
        // Kind 0 and 32-bit dates in seconds since 2001, as iOS writes them.
        const int daysBefore2017 = random.Between(30, 700);
        const int64_t created = kStart2017 - daysBefore2017 * int64_t{86400} + random.Below(86400);
        const int64_t modified = created + random.Between(0, 400) * int64_t{86400};
        const std::string section(1, person.sortKey[0]);
        const int64_t id = db.Put("ABPerson", {{"First", person.first},
                                               {"Last", person.last},
                                               {"Organization", person.organization},
                                               {"Kind", 0},
                                               {"JobTitle", person.jobTitle},
                                               {"FirstSort", std::string(person.sortKey)},
                                               {"LastSort", std::string(person.sortKey)},
                                               {"CreationDate", created},
                                               {"ModificationDate", modified},
                                               {"ExternalUUID", random.Uuid()},
                                               {"StoreID", 0},
                                               {"FirstSortSection", section},
                                               {"LastSortSection", section},
                                               {"guid", random.Uuid()}});
        int identifier = 0;
        auto addValue = [&](int property, int label, const char* value) {
            db.Put("ABMultiValue", {{"record_id", id},
                                    {"property", property},
                                    {"identifier", identifier++},
                                    {"label", label},
                                    {"value", value},
                                    {"guid", random.Uuid()}});
        };
        addValue(kPhoneProperty, random.Percent(50) ? kMobileLabel : kIPhoneLabel, person.phone);
        if (person.secondPhone) addValue(kPhoneProperty, kWorkLabel, person.secondPhone);
        if (person.email)
            addValue(kEmailProperty, person.organization ? kWorkLabel : kHomeLabel, person.email);
        if (person.deleted) deletedPeople.push_back(id);
    }

    db.Delete("ABPerson", RowIdsIn("ROWID", deletedPeople));
    db.Delete("ABMultiValue", RowIdsIn("record_id", deletedPeople));
    db.Finish();
}
