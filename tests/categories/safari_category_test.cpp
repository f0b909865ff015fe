// The Safari category over a real backup: every History.db the browser
// keeps (the app's domain, the home domain, profiles) is read, a store that
// cannot be read or lacks a table is skipped with a run-log line while the
// others are still read, another app's History.db is not the browser's, and
// the bookmarks follow the history.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "analysis/analyse_category.h"
#include "app_database.h"
#include "model/category_id.h"
#include "backup_builder.h"
#include "extract/system/safari_record.h"
#include "platform/text_codec.h"
#include "../extract/product_language.h"
#include "run_sandbox.h"
#include "safari_store_fixture.h"

namespace {

struct Collected : AnalysisEvents {
    void Notice(const AnalysisNotice& notice) override { notices.push_back(notice.code + " " + notice.table); }
    std::vector<std::string> notices;
};

std::string Planned(BackupBuilder& backup, const std::string& domain, const std::string& path) {
    const std::string stored = backup.Plan(domain, path).storedPath;
    std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
    return stored;
}

// A history store at `path` of `domain` with one visit titled `title`.
void AddHistory(BackupBuilder& backup, const std::string& domain, const std::string& path, const char* schema,
                const std::string& title) {
    {
        SafariHistoryFixture store(Planned(backup, domain, path), schema);
        store.AddVisit(store.AddPage("https://" + std::to_string(title.size()) + ".example/"), 700000000.5, title);
    }
    backup.Register(domain, path);
}

TEST(SafariCategory, EveryHistoryOfTheBrowserIsReadAndBadStoresAreSkipped) {
    UseProductLanguage();
    RunSandbox sandbox;
    TempFolder root;
    BackupBuilder backup(root.Sub("backup"), ManifestKind::Sqlite);
    backup.WriteInfoPlist(DeviceFacts{});
    AddHistory(backup, "AppDomain-com.apple.mobilesafari", "Library/Safari/History.db", "Safari_History.sql",
               "Older release");
    AddHistory(backup, "HomeDomain", "Library/Safari/History.db", "Safari_History_10col.sql", "Default profile");
    AddHistory(backup, "HomeDomain", "Library/Safari/Profiles/6F1C2A4E-0B7D-4E55-9A31-2C8D4B7E9F10/History.db",
               "Safari_History_10col.sql", "Work profile");
    // Another app's history is not the browser's.
    AddHistory(backup, "HomeDomain", "Library/OtherApp/History.db", "Safari_History.sql", "Not the browser");
    // Bytes that are no database, as an encrypted file reads.
    std::string noise(8192, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string broken =
        backup.AddFile("HomeDomain", "Library/Safari/Profiles/BROKEN/History.db", noise).storedPath;
    // A database without the visits.
    const std::string pagesOnly = Planned(backup, "HomeDomain", "Library/Safari/Profiles/PAGES/History.db");
    {
        AppDatabase db(pagesOnly, "");
        db.Exec("CREATE TABLE history_items (id INTEGER PRIMARY KEY, url TEXT);");
        db.Exec("INSERT INTO history_items (url) VALUES ('https://pages.example/');");
    }
    backup.Register("HomeDomain", "Library/Safari/Profiles/PAGES/History.db");
    {
        AppDatabase db(Planned(backup, "HomeDomain", "Library/Safari/Bookmarks.db"), "Safari_Bookmarks.sql");
        db.Insert("bookmarks", {"type", "title", "order_index"}, {int64_t{1}, std::string("BookmarksBar"), int64_t{0}});
        db.Insert("bookmarks", {"parent", "type", "title", "url", "order_index"},
                  {int64_t{1}, int64_t{0}, std::string("Marked"), std::string("https://marked.example/"), int64_t{1}});
    }
    backup.Register("HomeDomain", "Library/Safari/Bookmarks.db");
    backup.Finish();

    Collected events;
    const AnalysisOutcome outcome = AnalyseCategory(backup.folder(), kCategorySafari, AnalysisOptions{}, events);
    ASSERT_TRUE(outcome.manifestOpened);
    EXPECT_EQ(outcome.page, kPageResultList);
    std::vector<std::string> titles;
    for (const BaseItem* item : outcome.Records()) {
        const auto& entry = dynamic_cast<const DBITEM_Safari&>(*item);
        titles.push_back(platform::WideToUtf8(entry.Title) + (entry.IsBookmark ? " (bookmark)" : ""));
    }
    // The histories in the manifest's order, then the bookmarks.
    std::vector<std::string> history(titles.begin(), titles.end() - 1);
    std::sort(history.begin(), history.end());
    EXPECT_EQ(history, (std::vector<std::string>{"Default profile", "Older release", "Work profile"}));
    EXPECT_EQ(titles.back(), "Marked (bookmark)");

    // The two bad stores were met, said and left.
    const std::vector<std::string> log = sandbox.RunFileLines("log.txt");
    auto logged = [&](const std::string& code, const std::string& file) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind(code, 0) == 0 && line.find(file) != std::string::npos;
        });
    };
    EXPECT_TRUE(logged("store_damaged", broken));
    EXPECT_TRUE(logged("layout_not_recognised", pagesOnly));
    EXPECT_NE(std::find(events.notices.begin(), events.notices.end(), "layout_not_recognised history_visits"),
              events.notices.end());
}

}  // namespace
