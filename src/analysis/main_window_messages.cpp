#include "analysis/main_window_messages.h"

#include <atomic>

namespace {

std::atomic<MainWindowSink*> gSink{nullptr};
std::atomic<int> gLastProgress{0};

}  // namespace

void SetMainWindowSink(MainWindowSink* sink) { gSink.store(sink); }

void PostToMainWindow(int message, intptr_t wParam, intptr_t lParam) {
    if (MainWindowSink* sink = gSink.load()) sink->Post(message, wParam, lParam);
}

void ReportProgress(int percent) {
    gLastProgress.store(percent);
    PostToMainWindow(kMsgProgress, 0, percent);
}

int LastProgress() { return gLastProgress.load(); }
