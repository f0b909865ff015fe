// The modal progress window shown while a worker runs: it polls a percentage
// the worker writes, shows it in the bar and as "N%", and closes itself once
// the percentage reaches 100. Cancelling only closes the window and empties
// its result text; the worker is the caller's to finish.
#pragma once

#include <atomic>
#include <string>

#include "shell/ui/ui_window.h"

class CProgressWnd : public ui::Window {
public:
    static constexpr int kPollTimer = 1;
    static constexpr int kPollMilliseconds = 100;

    // `percent` is owned by the caller and must outlive the window; null
    // reads as 0. An empty title shows "ExportProgress".
    explicit CProgressWnd(const std::atomic<int>* percent, const std::wstring& title = std::wstring());

    // Modal over `owner` while polling the percentage: 1 when it reached 100
    // or "btn_OK" was clicked, 2 when cancelled. A layout that does not load
    // answers 2 at once.
    int DoModal(QWidget* owner);

    // A text the caller leaves with the window (a converted file's name);
    // cancelling empties it.
    void SetResultText(const std::wstring& text) { resultText_ = text; }
    const std::wstring& ResultText() const { return resultText_; }

    void OnNotify(const ui::Notify& notify) override;

protected:
    void OnTimer(int id) override;
    void OnCloseRequest() override;

private:
    void Cancel();

    const std::atomic<int>* percent_;
    std::wstring resultText_;
};
