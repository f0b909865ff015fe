#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/account_store.h"
#include "analysis/analysis_run.h"
#include "backup_builder.h"
#include "demo/demo_apps.h"
#include "demo/demo_backup.h"
#include "extract/system/address_book_db.h"
#include "model/category_id.h"
#include "../extract/product_language.h"
#include "platform/text_codec.h"
#include "plist_writer.h"
#include "runtime/usage_event.h"
#include "temp_folder.h"

namespace {

// Remembers the events of the run, in order.
class RecordingView : public AnalysisView {
public:
    void AnalysisStarted(int category) override { Note("started " + std::to_string(category)); }
    void BackupNotReadable(ManifestProblem problem) override {
        Note(std::string("not readable: ") + platform::WideToUtf8(ManifestProblemKey(problem)));
    }
    void AnalysisProgress(int percent) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        progress.push_back(percent);
    }
    void AccountsToChoose(int category, const std::vector<ChatAccount>&) override {
        Note("choose " + std::to_string(category));
    }
    void AnalysisFinished(int category, int page, const ItemList* records) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        pages.push_back(page);
        listed = records ? records->size() : 0;
        calls.push_back("finished " + std::to_string(category) + (records ? " with list" : " without list"));
    }

    std::vector<std::string> calls;
    std::vector<int> pages;
    std::vector<int> progress;
    size_t listed = 0;

private:
    void Note(const std::string& call) {
        const std::lock_guard<std::mutex> lock(mutex_);
        calls.push_back(call);
    }
    std::mutex mutex_;
};

class AnalysisRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        demoRoot_ = new TempFolder;
        demoBackup_ = WriteDemoBackup(demoRoot_->path());
    }
    static void TearDownTestSuite() {
        delete demoRoot_;
        demoRoot_ = nullptr;
    }
    void SetUp() override { UseProductLanguage("EN"); }

    static TempFolder* demoRoot_;
    static std::string demoBackup_;
};

TempFolder* AnalysisRunTest::demoRoot_ = nullptr;
std::string AnalysisRunTest::demoBackup_;

struct CategoryCase {
    int category;
    int page;
    size_t listed;  // entries of the filled list
    bool listFilled;
};

TEST_F(AnalysisRunTest, EachCategoryEndsOnItsPage) {
    const CategoryCase cases[] = {
        {kCategoryCallHistory, kPageResultList, 81, true},  // 13 deleted, one of them short
        {kCategoryContacts, kPageResultList, 31, true},  // 6 deleted, each found once, one of them short
        {kCategoryMessages, kPageResultList, 12, true},
        {kCategoryCalendar, kPageResultList, 7, true},    // 2 deleted
        {kCategoryReminders, kPageResultList, 10, true},  // 5 deleted, 3 of them in the Reminders app's store
        // No extractor reads these stores yet: nothing found.
        {kCategoryWhatsAppAttachments, kPageNothingFound, 0, true},
        // No chat account is found: nothing found, the list untouched.
        {kCategoryQqChat, kPageNothingFound, 0, false},
        {kCategoryWxChat, kPageNothingFound, 0, false},
    };
    RecordingView view;
    AnalysisRun run(view);
    for (const CategoryCase& each : cases) {
        SCOPED_TRACE(each.category);
        view.pages.clear();
        view.calls.clear();
        view.listed = 0;
        ASSERT_EQ(run.Start(demoBackup_, each.category, 0), 1);
        run.Wait();
        EXPECT_EQ(view.pages, std::vector<int>{each.page});
        EXPECT_EQ(view.listed, each.listed);
        const std::string category = std::to_string(each.category);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"started " + category,
                                                        "finished " + category +
                                                            (each.listFilled ? " with list" : " without list")}));
    }
}

TEST_F(AnalysisRunTest, TheCommandLineEntryRunsTheSameAnalysisOnTheCallingThread) {
    RecordingView view;
    AnalysisRun run(view);
    ASSERT_EQ(run.Start(demoBackup_, kCategoryMessages, 0), 1);
    run.Wait();

    struct SeenProgress : AnalysisEvents {
        void Progress(int percent) override { seen.push_back(percent); }
        std::vector<int> seen;
    } progress;
    const AnalysisOutcome outcome = AnalyseCategory(demoBackup_, kCategoryMessages, AnalysisOptions{}, progress);
    ASSERT_TRUE(outcome.manifestOpened);
    EXPECT_EQ(outcome.page, kPageResultList);
    EXPECT_EQ(outcome.Records().size(), view.listed);
    EXPECT_EQ(progress.seen, view.progress);

    TempFolder root;
    const AnalysisOutcome missing = AnalyseCategory(root.Sub("gone"), kCategoryMessages, AnalysisOptions{}, progress);
    EXPECT_FALSE(missing.manifestOpened);
    EXPECT_TRUE(missing.Records().empty());
}

TEST_F(AnalysisRunTest, EveryRunReadsTheStoreAfreshAndReportsItsStartAndEnd) {
    std::vector<std::pair<int, std::string>> events;
    std::mutex mutex;
    SetUsageEventSink([&](int code, const std::string& text) {
        const std::lock_guard<std::mutex> lock(mutex);
        events.emplace_back(code, text);
    });
    RecordingView view;
    AnalysisRun run(view);
    ASSERT_EQ(run.Start(demoBackup_, kCategoryMessages, 0), 1);
    run.Wait();
    const CategoryResult* first = run.Result();
    ASSERT_NE(first, nullptr);
    const ItemList firstList = *first->Records();
    ASSERT_EQ(run.Start(demoBackup_, kCategoryMessages, 0), 1);
    run.Wait();
    ASSERT_NE(run.Result()->Records(), nullptr);
    EXPECT_EQ(run.Result()->Records()->size(), firstList.size());
    EXPECT_NE(run.Result()->Records()->front(), firstList.front());  // new records, not the old ones
    SetUsageEventSink(nullptr);
    const std::vector<std::pair<int, std::string>> expected = {{10, "IPHONE:Analysis Data Start"},
                                                               {11, "IPHONE:Analysis Data End"},
                                                               {10, "IPHONE:Analysis Data Start"},
                                                               {11, "IPHONE:Analysis Data End"}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(view.progress.front(), 10);  // reported before each extractor is built
}

TEST_F(AnalysisRunTest, AFolderThatDoesNotOpenSaysWhy) {
    TempFolder root;
    std::filesystem::create_directories(root.Sub("damaged-mbdb"));
    { std::ofstream(root.Sub("damaged-mbdb/Manifest.mbdb")) << "not a manifest"; }
    std::filesystem::create_directories(root.Sub("damaged-db"));
    { std::ofstream(root.Sub("damaged-db/Manifest.db")) << std::string(4096, 'Z'); }
    std::filesystem::create_directories(root.Sub("db-folder/Manifest.db"));
    std::filesystem::create_directories(root.Sub("encrypted"));
    { std::ofstream(root.Sub("encrypted/Manifest.plist")) << WriteXmlPlist(PlistValue::Dictionary{{"IsEncrypted", true}}); }
    const std::pair<const char*, const char*> cases[] = {
        {"gone", "NoBackupFound"},
        {"damaged-mbdb", "ManifestUnreadable"},
        {"damaged-db", "ManifestUnreadable"},
        {"db-folder", "ManifestUnreadable"},
        {"encrypted", "BackupEncrypted"},
    };
    for (const auto& [name, key] : cases) {
        RecordingView view;
        AnalysisRun run(view);
        EXPECT_EQ(run.Start(root.Sub(name), kCategoryMessages, 0), 0) << name;
        EXPECT_EQ(view.calls, (std::vector<std::string>{"started 5", std::string("not readable: ") + key})) << name;
        EXPECT_TRUE(view.pages.empty());
        EXPECT_FALSE(run.Running());
    }
}

TEST_F(AnalysisRunTest, MissingStoresEndOnTheirPages) {
    TempFolder root;
    // A backup with contacts but no messages store: nothing found once the
    // contacts are read.
    BackupBuilder withoutMessages(root.Sub("no-sms"), ManifestKind::Sqlite);
    withoutMessages.WriteInfoPlist(DeviceFacts{});
    WriteDemoContacts(withoutMessages);
    withoutMessages.Finish();
    // A plain folder of app data without the address book: the contacts
    // lookup itself fails and the result page shows an empty list.
    BackupBuilder plain(root.Sub("plain"), ManifestKind::PlainFolder);
    WriteDemoMessages(plain);
    plain.Finish();

    RecordingView view;
    AnalysisRun run(view);
    ASSERT_EQ(run.Start(root.Sub("no-sms"), kCategoryMessages, 0), 1);
    run.Wait();
    EXPECT_EQ(view.pages, std::vector<int>{kPageNothingFound});
    ASSERT_NE(run.Result()->stores, nullptr);  // the contacts, read to name partners
    EXPECT_EQ(run.Result()->Records(), nullptr);

    view.pages.clear();
    ASSERT_EQ(run.Start(root.Sub("plain"), kCategoryMessages, 0), 1);
    run.Wait();
    EXPECT_EQ(view.pages, std::vector<int>{kPageResultList});
    EXPECT_EQ(run.Result()->Records(), nullptr);
}

TEST_F(AnalysisRunTest, APlainFolderOfAppDataIsReadByFileName) {
    TempFolder root;
    BackupBuilder plain(root.Sub("plain"), ManifestKind::PlainFolder);
    WriteDemoContacts(plain);
    WriteDemoMessages(plain);
    plain.Finish();
    RecordingView view;
    AnalysisRun run(view);
    ASSERT_EQ(run.Start(root.Sub("plain"), kCategoryMessages, 0), 1);
    run.Wait();
    EXPECT_EQ(view.pages, std::vector<int>{kPageResultList});
    EXPECT_EQ(view.listed, 12u);
}

struct CacheCase {
    int64_t qq, wechat, now;
    int category;
    bool cached;
};

TEST(AccountCache, AKindAnalysedWithinTheHourIsShownAgain) {
    const CacheCase cases[] = {
        {0, 0, 5000, kCategoryQqChat, false},           // never analysed
        {1000, 0, 4599, kCategoryQqChat, true},         // 3599 s later
        {1000, 0, 4600, kCategoryQqChat, false},        // a full hour later
        {1000, 0, 4599, kCategoryWxChat, false},        // only QQ was analysed
        {0, 1000, 1500, kCategoryWxContacts, true},     // both WeChat categories share the time
        {0, 1000, 1500, kCategoryWxChat, true},
        {0, 9000, 1500, kCategoryWxChat, true},         // a time in the future counts as recent
    };
    for (const CacheCase& each : cases) {
        AccountStore store;
        store.qqAnalysedAt = each.qq;
        store.wechatAnalysedAt = each.wechat;
        EXPECT_EQ(ShowsCachedAccounts(store, each.category, each.now), each.cached)
            << each.category << " at " << each.now;
    }
}

}  // namespace
