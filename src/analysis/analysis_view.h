// What an analysis run tells whoever shows it: events, not controls. The
// desktop's data view turns them into panels, lists and pages; tests record
// them. Events marked "worker" arrive on the run's worker thread.
#pragma once

#include <vector>

#include "analysis/account_store.h"
#include "backup/manifest_problem.h"
#include "model/base_item.h"

class AnalysisView {
public:
    virtual ~AnalysisView() = default;

    // Calling thread of Start: a run of `category` begins.
    virtual void AnalysisStarted(int category) = 0;
    // Calling thread of Start: the folder holds no readable backup; `problem` says why.
    virtual void BackupNotReadable(ManifestProblem problem) = 0;
    // Worker: progress in percent.
    virtual void AnalysisProgress(int percent) = 0;
    // Worker, or the calling thread of Start when cached accounts are shown:
    // the accounts of a chat category to choose from.
    virtual void AccountsToChoose(int category, const std::vector<ChatAccount>& accounts) = 0;
    // Worker: the run has ended on `page` (a ResultPage). `records` is the
    // list to show, null when the page shows no list; the records stay owned
    // by the run until its next Start.
    virtual void AnalysisFinished(int category, int page, const ItemList* records) = 0;
};
