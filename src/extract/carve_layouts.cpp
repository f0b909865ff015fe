#include "extract/carve_layouts.h"

#include <algorithm>
#include <cctype>

namespace {

const ColumnRule kSmallInts = RuleOf({1, 2, 3, 9});
const ColumnRule kAnyInt = RuleOf({1, 2, 3, 4, 8, 9});
// Every integer serial type: counters such as Z_OPT pass 127 in real stores.
const ColumnRule kEveryInt = RuleOf({1, 2, 3, 4, 5, 6, 8, 9});
const ColumnRule kFlag = RuleOf({8, 9});
const ColumnRule kNull = RuleOf({0});
const ColumnRule kNullOrText = kNull | kRuleText;

struct Span {
    int first;
    int last;
    ColumnRule rule;
};

struct NumberedLayout {
    int number;
    CarveProfile profile;
};

std::vector<NumberedLayout> BuildLayouts() {
    std::vector<NumberedLayout> layouts;
    auto add = [&](int number, int columns, std::vector<uint8_t> anchors, int window,
                   int firstColumn) -> CarveProfile& {
        CarveProfile profile;
        profile.defaultColumns = columns;
        profile.anchors = std::move(anchors);
        profile.window = window;
        profile.firstColumn = firstColumn;
        layouts.push_back({number, std::move(profile)});
        return layouts.back().profile;
    };
    // Later spans override earlier ones.
    auto rules = [](CarveProfile& profile, std::initializer_list<Span> spans) {
        for (const Span& span : spans) profile.SetRule(span.first, span.last, span.rule);
    };

    {  // QQ chat table
        auto& p = add(0, 13, {1, 2, 3, 9}, 6, 1);
        rules(p, {{1, 1, kSmallInts}, {3, 3, RuleOf({4})}, {4, 5, RuleOf({2, 3, 4, 8, 9})},
                  {7, 7, RuleOf({2, 3, 4, 8, 9})}, {10, 10, kFlag}, {11, 12, kNull}});
    }
    {  // WeChat table
        auto& p = add(1, 8, {1, 2, 9}, 6, 1);
        rules(p, {{1, 1, RuleOf({1, 2, 9})}, {2, 2, kSmallInts}, {3, 3, RuleOf({4})}, {5, 5, kFlag},
                  {6, 7, kNull}});
    }
    {  // WeChat table
        auto& p = add(2, 6, {7, 8, 9}, 6, 1);
        rules(p, {{1, 1, RuleOf({1, 8, 9})}, {3, 3, RuleOf({1, 8, 9})}, {2, 2, kRuleText},
                  {4, 5, RuleOf({1, 2, 8, 9})}});
        p.rowIdBeforeHeader = true;
    }
    {  // QQ table with the text length in front of the anchor
        auto& p = add(3, 51, {4}, 8, 2);
        rules(p, {{2, 2, RuleOf({4})}, {3, 5, kFlag}, {7, 7, kFlag}, {8, 9, RuleOf({8})}});
        p.start = CarveStart::kLengthBeforeAnchor;
    }
    {  // QQ table
        auto& p = add(4, 25, {4}, 8, 1);
        rules(p, {{1, 1, RuleOf({4})}, {3, 3, RuleOf({4})}, {2, 2, RuleOf({2, 3, 4, 8, 9})}, {4, 4, kFlag},
                  {7, 8, kFlag}});
    }
    {  // note bodies of the newer notes file
        auto& p = add(5, 7, {1}, 6, 1);
        rules(p, {{1, 1, RuleOf({1, 9})}, {2, 3, kEveryInt}, {4, 5, kNull}});
    }
    {  // contacts, second pass: a table of texts
        auto& p = add(7, 26, {}, 0, 1);
        p.start = CarveStart::kTextRecord;
        p.otherColumns = kNullOrText;
        rules(p, {{17, 17, kRuleNonNull}});
        p.dropTextWithZero = true;
    }
    {  // messages: anchored on the GUID's serial type
        auto& p = add(8, 60, {85}, 6, 1);
        // The read time (16) is a 64-bit nanosecond count from iOS 11 on, as
        // the delivery time (15) is; accepting only 4 and 8 would lose every
        // deleted message that had been read.
        rules(p, {{5, 5, kSmallInts}, {13, 13, kRuleText36}, {15, 15, RuleOf({4, 6})}, {16, 16, RuleOf({4, 6, 8})}});
    }
    {  // call history, 21 or 23 columns: a GUID at 18 is the longer layout,
       // whose column 19 is no GUID
        auto& p = add(9, 21, {1}, 6, 1);
        rules(p, {{1, 1, kSmallInts}, {12, 12, RuleOf({7})}, {19, 19, kRuleText36}});
        p.layoutSwitch.column = 18;
        p.layoutSwitch.serialType = 85;
        p.layoutSwitch.columns = 23;
        p.layoutSwitch.rules = {{18, kRuleText36}, {19, kRuleAny}};
    }
    {  // Safari
        auto& p = add(10, 13, {1, 2, 3, 4, 8, 9}, 6, 1);
        rules(p, {{1, 1, kSmallInts}, {2, 2, RuleOf({7})}});
    }
    {  // calendar: the parse starts where the window starts
        auto& p = add(12, 67, {4}, 6, 1);
        p.parseFromWindowStart = true;
        rules(p, {{5, 5, RuleOf({4})}, {7, 7, RuleOf({0, 4})}, {20, 20, RuleOf({4, 7})}, {25, 25, kRuleText},
                  {27, 27, kRuleText36}, {35, 35, kRuleText36}});
    }
    {  // WeChat contacts, one layout
        auto& p = add(13, 16, {1, 2, 3, 4, 8, 9}, 7, 0);
        rules(p, {{1, 3, kAnyInt}});
        p.start = CarveStart::kTextTypeBeforeAnchor;
        p.stopColumn = 13;
        p.stopUnless = RuleOf({0, 8});
    }
    auto notes = [&](int number, int columns, std::vector<int> times, int counter, int text, int guid) {
        auto& p = add(number, columns, {1, 2, 8, 9}, 6, 1);
        rules(p, {{1, 2, RuleOf({1, 2, 8, 9})}, {3, 7, RuleOf({1, 8, 9})}, {10, 10, RuleOf({1, 8, 9})}});
        for (int column : times) p.SetRule(column, column, RuleOf({0, 1, 2, 7}));
        p.SetRule(counter, counter, RuleOf({0, 4}));
        p.SetRule(text, text, kRuleText);
        p.SetRule(guid, guid, kNull | kRuleText36);
    };
    notes(14, 106, {58, 60, 61, 64}, 62, 67, 74);
    notes(15, 119, {65, 68, 70, 71, 74}, 72, 77, 84);
    notes(16, 134, {68, 71, 73, 74, 75, 78}, 76, 81, 94);
    {  // WhatsApp
        auto& p = add(17, 34, {1, 2, 8, 9}, 6, 1);
        rules(p, {{1, 1, RuleOf({1, 2, 8, 9})}, {25, 25, RuleOf({4, 7})}, {31, 31, kRuleText}});
    }
    {  // WeChat contacts, other layout
        auto& p = add(18, 16, {1, 2, 3, 4, 8, 9}, 7, 0);
        rules(p, {{0, 0, kAnyInt}, {12, 12, kAnyInt}, {14, 14, kAnyInt}, {5, 5, kNull}, {13, 13, kNull},
                  {15, 15, kRuleText}});
    }
    {  // Safari, anchored two varints into the header
        auto& p = add(21, 9, {1, 2, 3, 4, 8, 9}, 1, 1);
        rules(p, {{1, 1, kRuleText}, {2, 2, kNullOrText}, {3, 3, kAnyInt}, {8, 8, kAnyInt},
                  {5, 7, RuleOf({0, 1, 2, 3, 4, 8, 9})}});
        p.start = CarveStart::kTwoVarintsBack;
        p.rowIdBeforeHeader = true;
    }
    {  // contacts, first pass
        auto& p = add(22, 47, {}, 0, 1);
        p.start = CarveStart::kTextRecord;
        p.otherColumns = RuleOf({0, 8}) | kRuleText;
        rules(p, {{17, 17, kRuleNonNull}, {18, 19, RuleOf({4})}, {24, 33, kRuleAny}, {46, 46, kNull}});
        p.stopColumn = 46;
        p.stopUnless = kNull;
        p.stopLeavesEmptyColumn = true;
        p.rowIdBeforeHeader = true;
    }
    return layouts;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

int ColumnIndex(const std::vector<TableColumn>& columns, const std::string& name) {
    const std::string wanted = Upper(name);
    for (size_t i = 0; i < columns.size(); ++i)
        if (Upper(columns[i].name) == wanted) return static_cast<int>(i);
    return -1;
}

// The tables the product carves, by the names their stores give the columns.
std::vector<CarveTableRules> BuildTableRules() {
    std::vector<CarveTableRules> tables;
    {  // the message table of sms.db, anchored on its GUID
        CarveTableRules t;
        t.table = "message";
        t.anchorColumn = "guid";
        t.anchors = {85};
        t.columns = {{"handle_id", kSmallInts},
                     {"account_guid", kRuleText36},
                     // Seconds before iOS 11, nanoseconds after; a read time may be 0.
                     {"date", RuleOf({4, 6})},
                     {"date_read", RuleOf({4, 6, 8})},
                     // Declared STRING (numeric affinity), yet they hold texts.
                     {"associated_message_guid", kNullOrText},
                     {"balloon_bundle_id", kNullOrText},
                     {"expressive_send_style_id", kNullOrText}};
        tables.push_back(t);
    }
    {  // the call records, 21 or 23 columns
        CarveTableRules t;
        t.table = "ZCALLRECORD";
        t.anchorColumn = "Z_ENT";
        t.anchors = {1};
        t.columns = {{"Z_ENT", kSmallInts},
                     {"ZDATE", RuleOf({7})},
                     {"ZUNIQUE_ID", kRuleText36},
                     // Declared BLOB (no affinity): phones store the number as a
                     // blob, other writers as text.
                     {"ZADDRESS", kNull | kRuleBlob | kRuleText}};
        t.switchColumn = 18;
        t.switchType = 85;
        t.switchColumns = 23;
        t.switchRules = {{18, kRuleText36}, {19, kRuleAny}};
        tables.push_back(t);
    }
    {  // the browser history's pages, 9 columns or 10 (status_code appended)
        CarveTableRules t;
        t.table = "history_items";
        // The visit count starts the scan; the parse starts two serial types
        // back, at the address.
        t.anchorColumn = "visit_count";
        t.anchors = {1, 2, 3, 4, 8, 9};
        t.window = 1;
        t.start = CarveStart::kTwoVarintsBack;
        t.firstColumn = "url";
        t.columns = {{"url", kRuleText},
                     {"domain_expansion", kNullOrText},
                     {"visit_count", kAnyInt},
                     {"daily_visit_counts", kRuleBlob},
                     // Packed counts, as the daily ones.
                     {"weekly_visit_counts", kNull | kRuleBlob},
                     {"autocomplete_triggers", kNull | kRuleBlob},
                     {"should_recompute_derived_visit_counts", RuleOf({1, 8, 9})}};
        t.rowIdBeforeHeader = true;
        tables.push_back(t);
    }
    {  // the browser history's visits, anchored on the page they visit
        CarveTableRules t;
        t.table = "history_visits";
        t.anchorColumn = "history_item";
        t.anchors = {1, 2, 3, 4, 9};
        t.columns = {{"history_item", RuleOf({1, 2, 3, 4, 9})},
                     // Declared REAL: a whole number of seconds is stored as an integer.
                     {"visit_time", RuleOf({1, 2, 3, 4, 5, 6, 7})},
                     {"title", kNullOrText},
                     {"load_successful", RuleOf({1, 8, 9})},
                     {"http_non_get", RuleOf({1, 8, 9})},
                     {"synthesized", RuleOf({1, 8, 9})}};
        t.rowIdBeforeHeader = true;
        tables.push_back(t);
    }
    {  // the calendar store's items, 51 to 71 columns and more: no column has
       // a serial type of its own to anchor on, so every position is tried
       // with an exact header
        CarveTableRules t;
        t.table = "CalendarItem";
        // Undated reminders store no start; a start with a fraction of a
        // second is a double, a whole one an integer.
        t.columns = {{"start_date", kNull | kAnyInt | RuleOf({5, 6, 7})},
                     {"end_date", kNull | kAnyInt | RuleOf({5, 6, 7})},
                     // Local calendars give their items none.
                     {"external_id", kNullOrText},
                     {"UUID", kNull | kRuleText36},
                     {"entity_type", RuleOf({0, 1, 8, 9})},
                     {"all_day", RuleOf({0, 8, 9})}};
        tables.push_back(t);
    }
    {  // the Reminders app's reminders (Core Data), anchored like the call
       // records on the entity number
        CarveTableRules t;
        t.table = "ZREMCDREMINDER";
        t.anchorColumn = "Z_ENT";
        t.anchors = {1};
        t.columns = {{"Z_ENT", kSmallInts},
                     {"ZDUEDATE", kNull | kAnyInt | RuleOf({5, 6, 7})},
                     {"ZCOMPLETIONDATE", kNull | kAnyInt | RuleOf({5, 6, 7})}};
        // Z_PK, before the header: what tells an older copy of a live reminder.
        t.rowIdBeforeHeader = true;
        tables.push_back(t);
    }
    // The voice memo app's recordings, current and older store: Core Data
    // rows anchored on their entity number, which a small one may store as
    // the constant 1 (serial type 9).
    for (const char* table : {"ZCLOUDRECORDING", "ZRECORDING"}) {
        CarveTableRules t;
        t.table = table;
        t.anchorColumn = "Z_ENT";
        t.anchors = {1, 9};
        t.columns = {{"Z_ENT", kSmallInts},
                     // Declared TIMESTAMP and FLOAT: whole values are stored as integers.
                     {"ZDATE", kNull | kAnyInt | RuleOf({7})},
                     {"ZPATH", kNullOrText},
                     {"ZUNIQUEID", kNullOrText}};
        tables.push_back(t);
    }
    {  // contacts: no anchor, records of texts
        CarveTableRules t;
        t.table = "ABPerson";
        t.start = CarveStart::kTextRecord;
        t.firstColumn = "First";
        t.columns = {{"Kind", RuleOf({0, 8})},
                     {"LastSort", kRuleNonNull},
                     {"CreationDate", RuleOf({4})},
                     {"ModificationDate", RuleOf({4})}};
        for (const char* name : {"StoreID", "DisplayName", "ExternalRepresentation", "FirstSortSection",
                                 "LastSortSection", "FirstSortLanguageIndex", "LastSortLanguageIndex",
                                 "PersonLink", "ImageURI", "IsPreferredName"})
            t.columns.push_back({name, kRuleAny});
        // A later release's longer record: what follows is kept as one empty value.
        t.stopColumn = "PreferredChannel";
        t.stopUnless = kNull;
        t.stopLeavesEmptyColumn = true;
        t.columns.push_back({"PreferredChannel", kNull});
        t.rowIdBeforeHeader = true;
        tables.push_back(t);
    }
    {  // the contacts' search texts; its columns carry no declared type
        CarveTableRules t;
        t.table = "ABPersonFullTextSearch_content";
        t.start = CarveStart::kTextRecord;
        t.firstColumn = "c0First";
        for (const char* name :
             {"c0First", "c1Last", "c2Middle", "c3FirstPhonetic", "c4MiddlePhonetic", "c5LastPhonetic",
              "c6Organization", "c7OrganizationPhonetic", "c8Department", "c9Note", "c10Birthday",
              "c11JobTitle", "c12Nickname", "c13Prefix", "c14Suffix", "c15DisplayName", "c17Email",
              "c18Address", "c19SocialProfile", "c20URL", "c21RelatedNames", "c22IM", "c23Date",
              "c24SupplementalCompositeNameTerms"})
            t.columns.push_back({name, kNullOrText});
        t.columns.push_back({"c16Phone", kRuleNonNull});
        t.dropTextWithZero = true;
        tables.push_back(t);
    }
    {  // note bodies of the newer notes store: few columns, so no anchor, each
       // header checked to be exactly what its serial types take
        CarveTableRules t;
        t.table = "ZICNOTEDATA";
        t.columns = {{"Z_ENT", kSmallInts},
                     {"Z_OPT", kEveryInt},
                     {"ZNOTE", kNull | kEveryInt},
                     {"ZCRYPTOINITIALIZATIONVECTOR", kNull | kRuleBlob},
                     {"ZCRYPTOTAG", kNull | kRuleBlob},
                     {"ZDATA", kNull | kRuleBlob}};
        tables.push_back(t);
    }
    {  // the notes store's objects (notes, folders, attachments, media): the
       // other columns follow their declared types, whatever the width
        CarveTableRules t;
        t.table = "ZICCLOUDSYNCINGOBJECT";
        t.anchorColumn = "Z_ENT";
        t.anchors = {1};
        t.columns = {{"Z_ENT", kSmallInts}, {"Z_OPT", kEveryInt}, {"ZNOTE", kNull | kEveryInt}};
        tables.push_back(t);
    }
    return tables;
}

}  // namespace

const CarveProfile* CarveLayout(int number) {
    static const std::vector<NumberedLayout> layouts = BuildLayouts();
    for (const NumberedLayout& layout : layouts)
        if (layout.number == number) return &layout.profile;
    return nullptr;
}

int CarveLayoutRows(const std::string& path, int number, const CarveRequest& request,
                    const CarvedRowsHandler& takeRows, CarveDiagnostics* diagnostics) {
    const CarveProfile* profile = CarveLayout(number);
    if (!profile) return kCarveUnknownSchema;
    return CarveDeletedRows(path, *profile, request, takeRows, diagnostics);
}

ColumnRule AffinityRule(const std::string& declaredType) {
    const std::string type = Upper(declaredType);
    auto has = [&](const char* part) { return type.find(part) != std::string::npos; };
    const ColumnRule integers = RuleOf({1, 2, 3, 4, 5, 6, 8, 9});
    if (has("INT")) return kNull | integers;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return kNullOrText;
    if (type.empty()) return kRuleAny;
    if (has("BLOB")) return kNull | kRuleBlob;
    // REAL and NUMERIC affinity alike.
    return kNull | integers | RuleOf({7});
}

CarveProfile DeriveCarveProfile(const std::vector<TableColumn>& columns, const CarveTableRules& tableRules) {
    CarveProfile profile;
    profile.defaultColumns = static_cast<int>(columns.size());
    int primaryKeys = 0;
    for (const TableColumn& column : columns) primaryKeys += column.primaryKey > 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const TableColumn& column = columns[i];
        // The row id alias is stored as NULL.
        const bool rowIdAlias = column.primaryKey > 0 && primaryKeys == 1 && Upper(column.declaredType) == "INTEGER";
        profile.SetRule(static_cast<int>(i), static_cast<int>(i),
                        rowIdAlias ? kNull : AffinityRule(column.declaredType));
    }
    for (const CarveTableRules::Named& named : tableRules.columns) {
        const int at = ColumnIndex(columns, named.column);
        if (at >= 0) profile.SetRule(at, at, named.rule);
    }
    profile.dataFromHeaderSize = true;
    profile.cleanText = true;
    profile.rowIdBeforeHeader = tableRules.rowIdBeforeHeader;
    profile.dropTextWithZero = tableRules.dropTextWithZero;
    profile.parseFromWindowStart = tableRules.parseFromWindowStart;
    profile.window = tableRules.window;
    profile.start = tableRules.start;
    const int anchorColumn = tableRules.anchorColumn.empty() ? -1 : ColumnIndex(columns, tableRules.anchorColumn);
    const int firstColumn = tableRules.firstColumn.empty() ? anchorColumn : ColumnIndex(columns, tableRules.firstColumn);
    if (anchorColumn >= 0) profile.anchors = tableRules.anchors;
    if (firstColumn >= 0) profile.firstColumn = firstColumn;
    if (profile.anchors.empty() && profile.start != CarveStart::kTextRecord) {
        // No anchor to go by: every position, with a strict header check.
        profile.start = CarveStart::kExactHeader;
        profile.firstColumn = 0;
        profile.rowIdBeforeHeader = !columns.empty() && profile.columns[0] == kNull;
    }
    if (!tableRules.stopColumn.empty()) {
        profile.stopColumn = ColumnIndex(columns, tableRules.stopColumn);
        profile.stopUnless = tableRules.stopUnless;
        profile.stopLeavesEmptyColumn = tableRules.stopLeavesEmptyColumn;
    }
    if (tableRules.switchColumn >= 0) {
        profile.layoutSwitch.column = tableRules.switchColumn;
        profile.layoutSwitch.serialType = tableRules.switchType;
        profile.layoutSwitch.columns = tableRules.switchColumns;
        profile.layoutSwitch.rules = tableRules.switchRules;
    }
    return profile;
}

const CarveTableRules* ProductTableRules(const std::string& table) {
    static const std::vector<CarveTableRules> tables = BuildTableRules();
    const std::string wanted = Upper(table);
    for (const CarveTableRules& rules : tables)
        if (Upper(rules.table) == wanted) return &rules;
    return nullptr;
}
