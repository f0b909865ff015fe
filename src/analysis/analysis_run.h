// The analyses of one data view, one at a time on a worker thread: the run
// keeps the results of the last analysis and the chat accounts of the current
// backup (shown again without a new search for an hour), and tells its view
// what happens through events.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "analysis/account_store.h"
#include "analysis/analyse_category.h"
#include "analysis/analysis_view.h"
#include "categories/category_result.h"

class CFileListDB;

class AnalysisRun {
public:
    explicit AnalysisRun(AnalysisView& view);
    ~AnalysisRun();  // waits for a running worker
    AnalysisRun(const AnalysisRun&) = delete;
    AnalysisRun& operator=(const AnalysisRun&) = delete;

    // 1 when a worker was started or cached accounts were shown; 0 when the
    // backup's manifest does not open (the view hears BackupNotReadable with
    // the reason) or
    // a worker is still running (the request is refused and nothing
    // changes: no two workers ever share the results).
    int Start(const std::string& backupFolder, int category, int viewOption);
    // Blocks until the worker of the last Start has ended.
    void Wait();
    bool Running() const { return running_.load(); }

    const std::string& BackupFolder() const { return backupFolder_; }
    int Category() const { return category_; }
    int ViewOption() const { return viewOption_; }
    // Valid between runs (not while Running()).
    const CategoryResult* Result() const { return outcome_.result.get(); }
    CategoryResult* Result() { return outcome_.result.get(); }
    // Why the last run's page shows no record; valid once its page event
    // has arrived.
    const EmptyResult& Empty() const { return outcome_.empty; }
    // The chat accounts of the current backup; null before the first run.
    const AccountStore* Accounts() const { return accounts_.get(); }

private:
    class ProgressToView;
    void Work(std::unique_ptr<CFileListDB> manifest);

    AnalysisView& view_;
    std::string backupFolder_;
    int category_ = -1;
    int viewOption_ = 0;
    std::unique_ptr<AccountStore> accounts_;
    AnalysisOutcome outcome_;
    std::thread worker_;
    std::atomic<bool> running_{false};
};
