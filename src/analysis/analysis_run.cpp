#include "analysis/analysis_run.h"

#include <ctime>

#include "analysis/category_dispatcher.h"
#include "analysis/main_window_messages.h"
#include "backup/manifest_index.h"
#include "model/category_id.h"
#include "platform/path_util.h"
#include "config/language_text.h"
#include "runtime/usage_event.h"

namespace {

int64_t SystemNow() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

AnalysisRun::AnalysisRun(AnalysisView& view) : view_(view) {}

AnalysisRun::~AnalysisRun() { Wait(); }

void AnalysisRun::Wait() {
    if (worker_.joinable()) worker_.join();
}

int AnalysisRun::Start(const std::string& backupFolder, int category, int viewOption) {
    if (running_.load()) return 0;
    Wait();  // the previous worker has ended; release its thread
    ReportUsageEvent(10, FramedUsageText("Analysis Data Start"));

    category_ = category;
    viewOption_ = viewOption;
    view_.ShowPanel(PanelOfCategory(category));
    view_.ClearSearchBox();

    bool keepAccounts = false;
    if (!backupFolder_.empty() && platform::EqualsIgnoreCase(backupFolder_, backupFolder) && accounts_) {
        if (IsChatAccountCategory(category) && ShowsCachedAccounts(*accounts_, category, SystemNow())) {
            AccountStep(true);
            if (manifest_) manifest_->Close();
            return 1;
        }
        keepAccounts = true;
    }
    if (!keepAccounts) accounts_ = std::make_unique<AccountStore>();

    manifest_ = std::make_unique<CFileListDB>();
    if (!manifest_->Open(backupFolder)) {
        view_.ShowMessage(LanguageText(L"NoBackupFound"));
        return 0;
    }
    backupFolder_ = backupFolder;

    running_.store(true);
    worker_ = std::thread([this] { Work(); });
    return 1;
}

void AnalysisRun::Work() {
    if (IsChatAccountCategory(category_))
        AccountStep(false);
    else if (category_ >= kCategoryCallHistory && category_ < kCategoryCount)
        CategoryStep();
    manifest_->Close();
    running_.store(false);
}

void AnalysisRun::AccountStep(bool showCached) {
    if (!showCached && DiscoverChatAccounts(*manifest_, *accounts_, category_, SystemNow()) == 0) {
        PostToMainWindow(kMsgShowPage, kPageNothingFound, 0);
        return;
    }
    view_.SetAccountInfoVisible(category_ != kCategoryWxContacts);
    view_.SetSearchAreaVisible(true);
    view_.UncheckSelectAll();
    // Account discovery finds no chat account until the chat stores are
    // read, so there is no account to choose or show here yet.
    PostToMainWindow(kMsgShowPage, kPageNothingFound, 0);
    ReportUsageEvent(11, FramedUsageText("Analysis Data End"));
}

void AnalysisRun::CategoryStep() {
    result_.reset();
    result_ = std::make_unique<CategoryResult>();
    if (RunCategoryDispatcher(*result_, category_, *manifest_) == 0) {
        PostToMainWindow(kMsgShowPage, kPageResultList, 0);
        return;
    }
    view_.SetSearchAreaVisible(category_ < kCategoryPhotos);
    view_.SetWxAttachSelectorVisible(category_ == kCategoryWxAttachments);
    view_.UncheckSelectAll();

    static const ItemList kNothing;
    const ItemList* records = result_->Records();
    if (!records) records = &kNothing;
    view_.FillTargetList(*records);
    PostToMainWindow(kMsgShowPage, records->empty() ? kPageNothingFound : kPageResultList, 0);
    ReportUsageEvent(11, FramedUsageText("Analysis Data End"));
}
