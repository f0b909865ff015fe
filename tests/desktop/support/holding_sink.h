// Stands between the analysis run and the main window: progress goes
// through at once, page messages wait until Release(), so a test (or a
// screenshot) sees the progress page however fast the run is.
#pragma once

#include <mutex>
#include <vector>

#include "shell/desktop/main_window_messages.h"
#include "shell/ui/ui_window.h"

class HoldingSink : public MainWindowSink {
public:
    explicit HoldingSink(ui::Window& window) : window_(window) {}

    void Post(int message, intptr_t wParam, intptr_t lParam) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (message == kMsgProgress || released_)
            window_.Post(message, wParam, lParam);
        else
            held_.push_back({message, wParam, lParam});
    }

    // Hands the held messages to the window; later ones go straight to it.
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Held& message : held_) window_.Post(message.message, message.wParam, message.lParam);
        held_.clear();
        released_ = true;
    }

private:
    struct Held {
        int message;
        intptr_t wParam, lParam;
    };
    ui::Window& window_;
    std::mutex mutex_;
    std::vector<Held> held_;
    bool released_ = false;
};
