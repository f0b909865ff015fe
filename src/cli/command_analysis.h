// The analysis as the `analyse` and `export` commands run it: the same run
// object, worker and messages as the window, with a view that prints what
// the window would show and a sink that remembers the page.
#pragma once

#include <ostream>
#include <string>

#include "analysis/analysis_run.h"

// The category named by its number ("5") or its main key ("ShortMessage",
// any case); -1 when there is none.
int ParseCategory(const std::string& text);

class CommandAnalysis {
public:
    // `trace`: where the view calls and posted messages are written (null:
    // nowhere); `progressBar`: a progress bar goes to it.
    CommandAnalysis(std::ostream* trace, std::ostream* progressBar);
    ~CommandAnalysis();
    CommandAnalysis(const CommandAnalysis&) = delete;
    CommandAnalysis& operator=(const CommandAnalysis&) = delete;

    // Runs one analysis to its end. False when it did not start (the message
    // shown is in `message`).
    bool Run(const std::string& backupFolder, int category);

    int Page() const { return page_; }
    const std::wstring& Message() const { return message_; }
    AnalysisRun& Analysis() { return run_; }
    // The list the view was filled with (empty when none).
    const ItemList& Records() const { return records_; }

private:
    class PrintingView;
    class PageSink;
    friend class PrintingView;
    friend class PageSink;

    std::ostream* trace_;
    std::ostream* progressBar_;
    int page_ = 0;
    std::wstring message_;
    ItemList records_;
    std::unique_ptr<PrintingView> view_;
    std::unique_ptr<PageSink> sink_;
    AnalysisRun run_;
};
