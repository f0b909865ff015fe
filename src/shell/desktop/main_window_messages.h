// The messages the data view sends the main window: progress and the page to
// show. They travel through the target the main window sets on the view, so
// that a test can stand between the two.
#pragma once

#include <cstdint>

// The base of the application's own window messages.
constexpr int kWmApp = 0x8000;
// wParam 0, lParam the percentage 0..100.
constexpr int kMsgProgress = kWmApp + 0x16D;
// wParam the page to show, lParam 0.
constexpr int kMsgShowPage = kWmApp + 0x170;

class MainWindowSink {
public:
    virtual ~MainWindowSink() = default;
    // Called on any thread; must not block.
    virtual void Post(int message, intptr_t wParam, intptr_t lParam) = 0;
};
