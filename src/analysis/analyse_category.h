// One analysis of one category over one backup, start to end on the calling
// thread: the command line calls it directly, the desktop from its worker.
// It reports through events and returns what it found; it touches no window.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/account_store.h"
#include "backup/manifest_problem.h"
#include "categories/category_result.h"
#include "model/analysis_notice.h"
#include "model/empty_result.h"

class CFileListDB;

// The page an analysis ends on.
enum ResultPage : int {
    kPageAccountChooser = 1,  // several accounts: the user picks one
    kPageResultList = 2,
    kPageNothingFound = 4,
};

struct AnalysisOptions {
    // The chat accounts known of this backup, kept between analyses; null:
    // the accounts are searched for anew and not kept.
    AccountStore* accounts = nullptr;
    int64_t now = 0;  // seconds since 1970; 0: the clock
    // Where the manifest's parse messages go besides the run log; null:
    // standard error. Never standard output.
    std::ostream* manifestMessages = nullptr;
};

struct AnalysisOutcome {
    bool manifestOpened = false;  // false: not a readable backup, only `problem` is set
    ManifestProblem problem = ManifestProblem::kNone;
    int page = kPageNothingFound;
    // Whether the result page shows the category's list: false when the
    // category could not be read at all (its page then shows no list).
    bool listFilled = false;
    // The records of a category analysed by its stores; null for the chat
    // categories, which are analysed through their accounts.
    std::unique_ptr<CategoryResult> result;
    // The accounts to choose from when the page is the account chooser.
    std::vector<ChatAccount> accounts;
    // Why the page shows no record (kNone when it lists some).
    EmptyResult empty;

    // The record list the page shows (empty when there is none).
    const ItemList& Records() const;
};

// Analyses `category` over an open manifest, which is closed at the end.
AnalysisOutcome AnalyseCategory(CFileListDB& manifest, int category, const AnalysisOptions& options,
                                AnalysisEvents& events);
// The same over the backup in `backupFolder`, opening its manifest first;
// reports the usage event of an analysis start.
AnalysisOutcome AnalyseCategory(const std::string& backupFolder, int category, const AnalysisOptions& options,
                                AnalysisEvents& events);
