#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/account_store.h"
#include "analysis/analysis_run.h"
#include "analysis/main_window_messages.h"
#include "backup_builder.h"
#include "demo/demo_apps.h"
#include "demo/demo_backup.h"
#include "extract/system/address_book_db.h"
#include "model/category_id.h"
#include "../extract/product_language.h"
#include "runtime/usage_event.h"
#include "temp_folder.h"

namespace {

// Remembers what the run asked of the view and what it posted.
class RecordingView : public AnalysisView, public MainWindowSink {
public:
    RecordingView() { SetMainWindowSink(this); }
    ~RecordingView() override { SetMainWindowSink(nullptr); }

    void ShowPanel(ViewPanel panel) override { Note("panel " + std::to_string(panel)); }
    void ClearSearchBox() override { Note("clear search"); }
    void SetSearchAreaVisible(bool visible) override { Note(visible ? "search shown" : "search hidden"); }
    void SetAccountInfoVisible(bool visible) override { Note(visible ? "info shown" : "info hidden"); }
    void SetWxAttachSelectorVisible(bool visible) override { Note(visible ? "attach shown" : "attach hidden"); }
    void UncheckSelectAll() override { Note("uncheck selectall"); }
    void FillTargetList(const ItemList& records) override {
        listed = records.size();
        Note("fill");
    }
    void OpenAccountChooser(int) override { Note("chooser"); }
    void SetPublicOptionCaption(const std::wstring&) override { Note("opt_public"); }
    void ShowMessage(const std::wstring& text) override { message = text; }

    void Post(int posted, intptr_t wParam, intptr_t lParam) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (posted == kMsgShowPage) pages.push_back(static_cast<int>(wParam));
        if (posted == kMsgProgress) progress.push_back(static_cast<int>(lParam));
    }

    std::vector<std::string> calls;
    std::vector<int> pages;
    std::vector<int> progress;
    size_t listed = 0;
    std::wstring message;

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
        {kCategoryCallHistory, kPageResultList, 80, true},
        {kCategoryContacts, kPageResultList, 30, true},  // 5 deleted, each found once
        {kCategoryMessages, kPageResultList, 12, true},
        // No extractor reads these stores yet: nothing found.
        {kCategoryCalendar, kPageNothingFound, 0, true},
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
        const bool filled = std::find(view.calls.begin(), view.calls.end(), "fill") != view.calls.end();
        EXPECT_EQ(filled, each.listFilled);
        EXPECT_EQ(view.calls.front(), "panel " + std::to_string(PanelOfCategory(each.category)));
        EXPECT_EQ(view.calls[1], "clear search");
    }
}

TEST_F(AnalysisRunTest, TheSearchAreaAndAttachmentSelectorFollowTheCategory) {
    RecordingView view;
    AnalysisRun run(view);
    ASSERT_EQ(run.Start(demoBackup_, kCategoryMessages, 0), 1);
    run.Wait();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"panel 0", "clear search", "search shown", "attach hidden",
                                                    "uncheck selectall", "fill"}));
    view.calls.clear();
    ASSERT_EQ(run.Start(demoBackup_, kCategoryWxAttachments, 0), 1);
    run.Wait();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"panel 6", "clear search", "search hidden", "attach shown",
                                                    "uncheck selectall", "fill"}));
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
    EXPECT_EQ(view.progress.front(), 10);  // posted before each extractor is built
    EXPECT_EQ(LastProgress(), 10);
}

TEST_F(AnalysisRunTest, AFolderThatIsNotThereShowsNoBackupFound) {
    TempFolder root;
    RecordingView view;
    AnalysisRun run(view);
    EXPECT_EQ(run.Start(root.Sub("gone"), kCategoryMessages, 0), 0);
    EXPECT_EQ(view.message, L"No usable backup was found in this folder.");
    EXPECT_TRUE(view.pages.empty());
    EXPECT_FALSE(run.Running());
    // A damaged manifest does not open either.
    std::filesystem::create_directories(root.Sub("damaged"));
    { std::ofstream(root.Sub("damaged/Manifest.mbdb")) << "not a manifest"; }
    view.message.clear();
    EXPECT_EQ(run.Start(root.Sub("damaged"), kCategoryMessages, 0), 0);
    EXPECT_EQ(view.message, L"No usable backup was found in this folder.");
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
    ASSERT_NE(run.Result()->contacts, nullptr);
    EXPECT_FALSE(run.Result()->contacts->Results().empty());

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

TEST(ViewPanels, OwnPanelsSharedPanelAndDefault) {
    const std::pair<int, ViewPanel> cases[] = {
        {kCategoryQqChat, kPanelDefault},        {kCategoryCallHistory, kPanelCallHistory},
        {kCategoryMessages, kPanelDefault},      {kCategorySafari, kPanelSafari},
        {kCategoryWhatsApp, kPanelDefault},      {kCategoryVoiceMemos, kPanelVoiceMemos},
        {kCategoryPhotos, kPanelPhotos},         {kCategoryVideos, kPanelVideos},
        {kCategoryNotesAttachments, kPanelAttachments}, {kCategoryWhatsAppAttachments, kPanelAttachments},
    };
    for (const auto& [category, panel] : cases) EXPECT_EQ(PanelOfCategory(category), panel) << category;
}

}  // namespace
