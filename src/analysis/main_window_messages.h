// The two messages the analysis worker posts to the main window, and the
// process-wide place they go through. Whoever shows the run (the desktop
// window, the command line, a test) installs a sink; the worker never
// touches the window itself.
#pragma once

#include <cstdint>

// The base of the application's own window messages.
constexpr int kWmApp = 0x8000;
// wParam 0, lParam the percentage 0..100.
constexpr int kMsgProgress = kWmApp + 0x16D;
// wParam the page to show, lParam 0.
constexpr int kMsgShowPage = kWmApp + 0x170;

enum ResultPage : int {
    kPageAccountChooser = 1,  // several accounts: the user picks one
    kPageResultList = 2,
    kPageNothingFound = 4,
};

class MainWindowSink {
public:
    virtual ~MainWindowSink() = default;
    // Called on the posting thread; must not block.
    virtual void Post(int message, intptr_t wParam, intptr_t lParam) = 0;
};

// The receiver of posted messages; null drops them. The sink must outlive
// every worker that may post.
void SetMainWindowSink(MainWindowSink* sink);
void PostToMainWindow(int message, intptr_t wParam, intptr_t lParam);

// Stores the percentage (any thread) and posts kMsgProgress.
void ReportProgress(int percent);
int LastProgress();
