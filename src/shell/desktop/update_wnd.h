// The update window: tells that the version check is running and shows the
// current version. The check itself runs elsewhere and reports back through
// ShowNoNewerVersion.
#pragma once

#include "shell/ui/ui_window.h"

class CUpdateWnd : public ui::Window {
public:
    CUpdateWnd();

    // Modal over `owner` until "confirm" or the close button; 2 (also when
    // the layout does not load). The caller starts the version query before
    // this and does not stop it when the window closes.
    using ui::Window::DoModal;

    // UI thread, while the window exists: the query found nothing newer.
    void ShowNoNewerVersion();

    void OnNotify(const ui::Notify& notify) override;

private:
};
