// The analysis as the `analyse` and `export` commands run it: the same
// analysis the window's worker runs, called directly on this thread, with
// its progress drawn as a bar and, on request, traced.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "analysis/analyse_category.h"

// The category named by its number ("5") or its main key ("ShortMessage",
// any case); -1 when there is none.
int ParseCategory(const std::string& text);

class CommandAnalysis {
public:
    // `trace`: where progress and the result page are written (null:
    // nowhere); `progressBar`: a progress bar goes to it.
    CommandAnalysis(std::ostream* trace, std::ostream* progressBar);

    // Runs one analysis to its end. False when the folder holds no readable
    // backup (Message() says so in one line, with what the manifest said).
    // Otherwise the manifest's parse messages go to `messages` (null:
    // standard error).
    bool Run(const std::string& backupFolder, int category, std::ostream* messages = nullptr);

    int Page() const { return outcome_.page; }
    const std::wstring& Message() const { return message_; }
    // The list the result page shows (empty when none).
    const ItemList& Records() const { return outcome_.Records(); }
    // The records and who owns them, for an export.
    CategoryResult* Result() { return outcome_.result.get(); }
    // Why the page shows no record (kNone when it lists some).
    const EmptyResult& Empty() const { return outcome_.empty; }
    // What the analysis said beside its records (layouts it skipped).
    const std::vector<AnalysisNotice>& Notices() const { return notices_; }

private:
    class Reporter;

    std::ostream* trace_;
    std::ostream* progressBar_;
    std::wstring message_;
    AnalysisOutcome outcome_;
    std::vector<AnalysisNotice> notices_;
};
