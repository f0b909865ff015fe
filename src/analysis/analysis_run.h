// One analysis of one category over one backup: opens the manifest on the
// calling (UI) thread, then reads the category on a worker thread and talks
// back only through the two main-window messages and calls into the view.
// The data view owns one run object and with it the results of the last run.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "analysis/account_store.h"
#include "analysis/analysis_view.h"
#include "analysis/category_result.h"

class CFileListDB;

class AnalysisRun {
public:
    explicit AnalysisRun(AnalysisView& view);
    ~AnalysisRun();  // waits for a running worker
    AnalysisRun(const AnalysisRun&) = delete;
    AnalysisRun& operator=(const AnalysisRun&) = delete;

    // 1 when a worker was started or cached accounts were shown; 0 when the
    // backup's manifest does not open (the "NoBackupFound" message is shown)
    // or a worker is still running (the request is refused and nothing
    // changes: no two workers ever share the results).
    int Start(const std::string& backupFolder, int category, int viewOption);
    // Blocks until the worker of the last Start has ended.
    void Wait();
    bool Running() const { return running_.load(); }

    const std::string& BackupFolder() const { return backupFolder_; }
    int Category() const { return category_; }
    int ViewOption() const { return viewOption_; }
    // Valid between runs (not while Running()).
    const CategoryResult* Result() const { return result_.get(); }
    CategoryResult* Result() { return result_.get(); }
    CFileListDB* Manifest() { return manifest_.get(); }
    // The chat accounts of the current backup; null before the first run.
    const AccountStore* Accounts() const { return accounts_.get(); }

private:
    void Work();
    void AccountStep(bool showCached);
    void CategoryStep();

    AnalysisView& view_;
    std::string backupFolder_;
    int category_ = -1;
    int viewOption_ = 0;
    std::unique_ptr<CFileListDB> manifest_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<CategoryResult> result_;
    std::thread worker_;
    std::atomic<bool> running_{false};
};
