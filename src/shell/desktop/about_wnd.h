// The About window: product texts and the version. Its clicks go to the
// handler its owner gives, so the website button works as the main window's.
#pragma once

#include "shell/ui/ui_window.h"

class CAboutWnd : public ui::Window {
public:
    // `handler` (may be null) must outlive the window.
    explicit CAboutWnd(ui::NotifyHandler* handler);

    // Modal over `owner` until closed; 2 (also when the layout does not load).
    using ui::Window::DoModal;

    void OnNotify(const ui::Notify& notify) override;

private:
    ui::NotifyHandler* handler_;
};

// "<CurrentVersion> <file version>", as the About and update windows show it.
std::wstring CurrentVersionText();
