#include "analysis/analysis_run.h"

#include <ctime>
#include <iostream>

#include "backup/manifest_index.h"
#include "categories/category_registry.h"
#include "platform/path_util.h"
#include "runtime/run_log_stream.h"
#include "runtime/usage_event.h"

class AnalysisRun::ProgressToView : public AnalysisEvents {
public:
    explicit ProgressToView(AnalysisView& view) : view_(view) {}
    void Progress(int percent) override { view_.AnalysisProgress(percent); }

private:
    AnalysisView& view_;
};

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
    view_.AnalysisStarted(category);

    bool keepAccounts = false;
    if (!backupFolder_.empty() && platform::EqualsIgnoreCase(backupFolder_, backupFolder) && accounts_) {
        if (::Category(category).chatAccounts &&
            ShowsCachedAccounts(*accounts_, category, static_cast<int64_t>(std::time(nullptr)))) {
            const bool choose = accounts_->accounts.size() > 1;
            if (choose) view_.AccountsToChoose(category, accounts_->accounts);
            outcome_.empty.kind = choose ? EmptyKind::kNone : EmptyKind::kNotSupported;
            view_.AnalysisFinished(category, choose ? kPageAccountChooser : kPageNothingFound, nullptr);
            return 1;
        }
        keepAccounts = true;
    }
    if (!keepAccounts) accounts_ = std::make_unique<AccountStore>();

    auto manifest = std::make_unique<CFileListDB>();
    RunLogStream messages("manifest", std::cerr);
    manifest->setMessageStream(&messages);
    const int opened = manifest->Open(backupFolder);
    manifest->setMessageStream(&std::cerr);  // the stream above ends here
    if (!opened) {
        view_.BackupNotReadable(manifest->problem());
        return 0;
    }
    backupFolder_ = backupFolder;
    outcome_ = AnalysisOutcome{};  // the last results go before the new ones are read

    running_.store(true);
    worker_ = std::thread([this, opened = std::move(manifest)]() mutable { Work(std::move(opened)); });
    return 1;
}

void AnalysisRun::Work(std::unique_ptr<CFileListDB> manifest) {
    ProgressToView progress(view_);
    AnalysisOptions options;
    options.accounts = accounts_.get();
    outcome_ = AnalyseCategory(*manifest, category_, options, progress);
    if (outcome_.page == kPageAccountChooser) view_.AccountsToChoose(category_, outcome_.accounts);
    view_.AnalysisFinished(category_, outcome_.page, outcome_.listFilled ? &outcome_.Records() : nullptr);
    running_.store(false);
}
