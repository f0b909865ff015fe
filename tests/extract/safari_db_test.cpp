// The browser extractor over real History.db and Bookmarks.db files: live
// visits with their pages' addresses, visits and pages carved from deleted
// rows on both page-table layouts, copies of live visits left out, bookmarks
// without folders, the columns read by name whatever the table's width, and
// the export lines.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <tuple>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app_database.h"
#include "categories/category_registry.h"
#include "extract/system/safari_db.h"
#include "platform/text_codec.h"
#include "product_language.h"
#include "recording_export_writer.h"
#include "safari_store_fixture.h"
#include "scoped_time_zone.h"
#include "temp_folder.h"

namespace {

constexpr double kUnix2001 = 978307200;

const DBITEM_Safari& Entry(const BaseItem* item) { return dynamic_cast<const DBITEM_Safari&>(*item); }

struct Seen {
    std::string title;
    std::string url;
    double time;
    bool deleted;
    bool operator<(const Seen& other) const {
        return std::tie(title, url, time, deleted) < std::tie(other.title, other.url, other.time, other.deleted);
    }
    bool operator==(const Seen& other) const {
        return std::tie(title, url, time, deleted) == std::tie(other.title, other.url, other.time, other.deleted);
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "{" << seen.title << ", " << seen.url << ", " << std::to_string(seen.time) << ", "
               << (seen.deleted ? "deleted" : "live") << "}";
}

// The entries that are not fillers, as text.
std::set<Seen> Entries(const CSafariDB& db) {
    std::set<Seen> seen;
    for (const BaseItem* item : db.Results()) {
        const DBITEM_Safari& entry = Entry(item);
        const std::string title = platform::WideToUtf8(entry.Title);
        if (title.rfind("Filler page", 0) == 0 || entry.Url.rfind("https://filler.example/", 0) == 0) continue;
        seen.insert({title, entry.Url, entry.time, entry.deleted != 0});
    }
    return seen;
}

struct RecordingNotices : NoticeSink {
    void Notice(const AnalysisNotice& notice) override { notices.push_back(notice); }
    std::vector<AnalysisNotice> notices;
};

// A read-only view of one store, for the carver's own findings.
class PlainStore : public CDbSqlite {
public:
    explicit PlainStore(const std::string& path) { Open(path.c_str(), 0); }
    std::string TableName(int) override { return std::string(); }
};

struct PageLayout {
    const char* schemaFile;
    int columns;
};
const PageLayout kLayouts[] = {{"Safari_History.sql", 9}, {"Safari_History_10col.sql", 10}};

TEST(SafariDB, CarvedVisitsKeepExactAddressesOnBothPageLayouts) {
    TempFolder folder;
    for (const PageLayout& layout : kLayouts) {
        SCOPED_TRACE(layout.schemaFile);
        const std::string path = folder.Sub(std::string(layout.schemaFile) + ".db");
        {
            SafariHistoryFixture store(path, layout.schemaFile);
            store.AddFiller(40);
            const int64_t live = store.AddPage("https://live.example/page", "live");
            store.AddVisit(live, 700000000.5, "Live page");
            // The page and its visit both deleted: the carved page gives the address.
            const int64_t gone = store.AddPage("https://gone.example/a?b=1", "gone");
            const int64_t goneVisit = store.AddVisit(gone, 700000100.5, "Gone page");
            // A live page whose visit was deleted, at a whole second (stored as an integer).
            const int64_t kept = store.AddPage("https://kept.example/", "kept");
            const int64_t keptVisit = store.AddVisit(kept, 700000200.0, "Kept page, visit gone");
            // A live visit rewritten larger: its old copy stays in free space.
            const int64_t again = store.AddVisit(live, 700000300.25, "Live again");
            store.AddFiller(40);
            store.Exec("UPDATE history_visits SET score = 100000, title = 'Live again' WHERE id = " +
                       std::to_string(again) + ";");
            store.DeleteVisit(goneVisit);
            store.DeletePage(gone);
            store.DeleteVisit(keptVisit);
        }
        {
            // The carver does meet the old copy of the rewritten visit.
            PlainStore plain(path);
            int copies = 0;
            ReadCarvedRows(plain, SafariVisitMap(), nullptr, [&](std::unique_ptr<DBITEM_Safari> visit) {
                copies += visit->Title == L"Live again";
            });
            EXPECT_GE(copies, 1);
        }
        CSafariDB history;
        ASSERT_GT(history.Open(path.c_str(), CSafariDB::kHistory), 0);
        history.Close();
        const std::set<Seen> expected = {
            {"Live page", "https://live.example/page", kUnix2001 + 700000000.5, false},
            {"Live again", "https://live.example/page", kUnix2001 + 700000300.25, false},
            {"Gone page", "https://gone.example/a?b=1", kUnix2001 + 700000100.5, true},
            {"Kept page, visit gone", "https://kept.example/", kUnix2001 + 700000200.0, true},
        };
        EXPECT_EQ(Entries(history), expected);
        // Deleted ones first, then the live ones in row order.
        const ItemList& list = history.Results();
        ASSERT_EQ(list.size(), 80u + 4u);
        EXPECT_EQ(list[0]->deleted + list[1]->deleted, 2);
        for (size_t i = 2; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->deleted, 0) << i;
            EXPECT_FALSE(Entry(list[i]).Url.empty()) << i;
            EXPECT_EQ(Entry(list[i]).IsBookmark, 0);
        }
    }
}

// Rows whose columns are named; a column the table lacks is left out.
int64_t InsertNamed(AppDatabase& db, const std::string& table, const std::vector<std::pair<std::string, FixtureValue>>& row) {
    std::set<std::string> present;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT name FROM pragma_table_info(?)", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW)
        present.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    std::vector<std::string> columns;
    std::vector<FixtureValue> values;
    for (const auto& [column, value] : row) {
        if (!present.count(column)) continue;
        columns.push_back(column);
        values.push_back(value);
    }
    return db.Insert(table, columns, values);
}

// The page and visit tables of other widths: read by name, carved with a
// profile of their own columns; a missing key column skips its pass with a
// notice, a missing optional one leaves its field empty.
TEST(SafariDB, TablesOfOtherWidthsAreReadByColumnName) {
    const char* const kItems9 =
        "id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE, domain_expansion TEXT NULL, visit_count "
        "INTEGER NOT NULL, daily_visit_counts BLOB NOT NULL, weekly_visit_counts BLOB NULL, autocomplete_triggers "
        "BLOB NULL, should_recompute_derived_visit_counts INTEGER NOT NULL, visit_count_score INTEGER NOT NULL";
    const char* const kVisitsHead = "id INTEGER PRIMARY KEY AUTOINCREMENT, history_item INTEGER NOT NULL, ";
    const char* const kVisitsTail =
        "visit_time REAL NOT NULL, title TEXT NULL, load_successful BOOLEAN NOT NULL DEFAULT 1, http_non_get "
        "BOOLEAN NOT NULL DEFAULT 0, synthesized BOOLEAN NOT NULL DEFAULT 0, redirect_source INTEGER NULL, "
        "redirect_destination INTEGER NULL, origin INTEGER NOT NULL DEFAULT 0, generation INTEGER NOT NULL DEFAULT "
        "0, attributes INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0";
    struct Case {
        const char* label;
        std::string items;
        std::string visits;
        const char* missingTable;   // the pass skipped, or null
        const char* missingColumn;
        std::set<Seen> expected;
    };
    const double t1 = kUnix2001 + 710000000.75, t2 = kUnix2001 + 710000100.75;
    const Case cases[] = {
        {"extra columns",
         std::string(kItems9) + ", status_code INTEGER NOT NULL DEFAULT 0, icon_hash BLOB NULL",
         std::string(kVisitsHead) + kVisitsTail + ", context TEXT NULL, flags INTEGER NOT NULL DEFAULT 0",
         nullptr, nullptr,
         {{"Shown", "https://a.example/x,y", t1, false}, {"Removed", "https://b.example/", t2, true}}},
        {"no title column",
         kItems9,
         std::string(kVisitsHead) + "visit_time REAL NOT NULL, load_successful BOOLEAN NOT NULL DEFAULT 1, "
                                    "origin INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0",
         nullptr, nullptr,
         {{"", "https://a.example/x,y", t1, false}, {"", "https://b.example/", t2, true}}},
        {"no page column in the visits",
         kItems9,
         std::string("id INTEGER PRIMARY KEY AUTOINCREMENT, ") + kVisitsTail,
         "history_visits", "history_item",
         {}},
        {"no address column in the pages",
         "id INTEGER PRIMARY KEY AUTOINCREMENT, domain_expansion TEXT NULL, visit_count INTEGER NOT NULL",
         std::string(kVisitsHead) + kVisitsTail,
         "history_items", "url",
         {{"Shown", "", t1, false}, {"Removed", "", t2, true}}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = folder.Sub(std::string(c.label) + ".db");
        {
            AppDatabase db(path, "");
            db.Exec("CREATE TABLE history_items (" + c.items + ");");
            db.Exec("CREATE TABLE history_visits (" + c.visits + ");");
            db.Exec("BEGIN;");
            auto page = [&](const std::string& url) {
                return InsertNamed(db, "history_items",
                                   {{"url", url}, {"domain_expansion", std::string("example")},
                                    {"visit_count", int64_t{1}}, {"daily_visit_counts", std::vector<uint8_t>{1, 0, 0, 0}},
                                    {"weekly_visit_counts", std::vector<uint8_t>{1, 0, 0, 0}},
                                    {"should_recompute_derived_visit_counts", int64_t{0}},
                                    {"visit_count_score", int64_t{100}}, {"status_code", int64_t{200}},
                                    {"icon_hash", std::vector<uint8_t>{9, 9}}});
            };
            auto visit = [&](int64_t item, double time, const std::string& title) {
                return InsertNamed(db, "history_visits",
                                   {{"history_item", item}, {"visit_time", time}, {"title", title},
                                    {"load_successful", int64_t{1}}, {"http_non_get", int64_t{0}},
                                    {"synthesized", int64_t{0}}, {"origin", int64_t{0}}, {"generation", int64_t{1}},
                                    {"attributes", int64_t{0}}, {"score", int64_t{10}},
                                    {"context", std::string("tab")}, {"flags", int64_t{2}}});
            };
            for (int i = 0; i < 40; ++i) visit(page("https://filler.example/" + std::to_string(i)), 600000000.5 + i,
                                              "Filler page " + std::to_string(i));
            visit(page("https://a.example/x,y"), 710000000.75, "Shown");
            const int64_t removedPage = page("https://b.example/");
            const int64_t removed = visit(removedPage, 710000100.75, "Removed");
            for (int i = 40; i < 80; ++i) visit(page("https://filler.example/" + std::to_string(i)), 600000000.5 + i,
                                               "Filler page " + std::to_string(i));
            db.Exec("COMMIT;");
            db.Delete("history_visits", "id = " + std::to_string(removed));
            db.Delete("history_items", "id = " + std::to_string(removedPage));
        }
        RecordingNotices notices;
        CSafariDB history;
        history.SetNotices(&notices);
        history.Open(path.c_str(), CSafariDB::kHistory);
        history.Close();
        EXPECT_EQ(Entries(history), c.expected);
        std::vector<std::string> skipped;
        for (const AnalysisNotice& notice : notices.notices) {
            EXPECT_EQ(notice.code, "layout_not_recognised");
            skipped.push_back(notice.table + " " + (notice.missing.empty() ? "" : notice.missing.front()));
        }
        if (c.missingTable) {
            EXPECT_EQ(skipped, std::vector<std::string>{std::string(c.missingTable) + " " + c.missingColumn});
        } else {
            EXPECT_TRUE(skipped.empty());
        }
    }
}

TEST(SafariDB, BookmarksLeaveFoldersOutAndShowRemovedOnesAsDeleted) {
    struct Row {
        int64_t type;
        int64_t deleted;
        const char* title;
        const char* url;  // null: NULL
        bool listed;
    } const rows[] = {
        {1, 0, "BookmarksBar", nullptr, false},
        {0, 0, "Tea, biscuits & more", "https://tea.example/?a=1,2", true},
        {0, 1, "Removed elsewhere", "https://removed.example/", true},
        {1, 1, "Removed folder", nullptr, false},
        {0, 0, "Reading list page", "https://read.example/later", true},
    };
    TempFolder folder;
    const std::string path = folder.Sub("Bookmarks.db");
    {
        AppDatabase db(path, "Safari_Bookmarks.sql");
        int order = 0;
        for (const Row& row : rows)
            db.Insert("bookmarks", {"parent", "type", "title", "url", "order_index", "deleted"},
                      {int64_t{0}, row.type, std::string(row.title),
                       row.url ? FixtureValue(std::string(row.url)) : FixtureValue(nullptr), int64_t{order++},
                       row.deleted});
    }
    CSafariDB bookmarks;
    ASSERT_EQ(bookmarks.Open(path.c_str(), CSafariDB::kBookmarks), 3);
    bookmarks.Close();
    size_t at = 0;
    for (const Row& row : rows) {
        if (!row.listed) continue;
        SCOPED_TRACE(row.title);
        ASSERT_LT(at, bookmarks.Results().size());
        const DBITEM_Safari& entry = Entry(bookmarks.Results()[at++]);
        EXPECT_EQ(platform::WideToUtf8(entry.Title), row.title);
        EXPECT_EQ(entry.Url, row.url);
        EXPECT_EQ(entry.deleted, row.deleted);
        EXPECT_EQ(entry.IsBookmark, 1);
        EXPECT_EQ(entry.HistoryItemId, -1);
        EXPECT_EQ(entry.time, 0);
    }
}

// Titles and addresses holding commas stay one column each: the title with
// a full-width comma, the address as it is inside quotes; the visit time last.
TEST(SafariDB, ExportLinesQuoteTitlesAndAddresses) {
    UseProductLanguage();
    ScopedTimeZone utc("UTC");
    TempFolder folder;
    const std::string path = folder.Sub("History.db");
    {
        SafariHistoryFixture store(path, "Safari_History_10col.sql");
        store.AddFiller(20);
        store.AddVisit(store.AddPage("https://shop.example/list?ids=1,2,3"), 700000000.5, "Tea, \"biscuits\"");
        const int64_t page = store.AddPage("https://plain.example/");
        const int64_t visit = store.AddVisit(page, 700000100.5, "Plain");
        store.AddFiller(20);
        store.DeleteVisit(visit);
    }
    CSafariDB history;
    ASSERT_GT(history.Open(path.c_str(), CSafariDB::kHistory), 0);
    history.Close();
    std::vector<BaseItem*> selected;
    for (BaseItem* item : history.Results())
        if (Entry(item).Title.rfind(L"Filler", 0) != 0) selected.push_back(item);
    ASSERT_EQ(selected.size(), 2u);

    RecordingExportWriter writer;
    Category(kCategorySafari).extraction->exportRows(writer, selected);
    EXPECT_EQ(writer.begun, 2);
    EXPECT_EQ(writer.header, L"标题,网址,访问时间\r\n");
    const std::vector<std::wstring> expected = {
        L"Plain,https://plain.example/,2023-03-08 20:28:20 \r\n",
        L"\"Tea， \"\"biscuits\"\"\",\"https://shop.example/list?ids=1,2,3\",2023-03-08 20:26:40 \r\n",
    };
    EXPECT_EQ(writer.Texts(), expected);
    ASSERT_EQ(writer.rows.size(), 2u);
    EXPECT_TRUE(writer.rows[0].deleted);
    EXPECT_FALSE(writer.rows[1].deleted);
}

}  // namespace
