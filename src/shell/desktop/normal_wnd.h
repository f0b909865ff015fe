// The warning window: a title, two lines of warning and one button that
// closes it. Topmost while open.
#pragma once

#include <string>

#include "shell/ui/ui_window.h"

class CNormalWnd : public ui::Window {
public:
    // `windowTitle` names the window (the layout's "title" label keeps
    // "WarningTitle"); `closeControl` is the one control that closes it.
    explicit CNormalWnd(const std::wstring& windowTitle = std::wstring(),
                        const std::string& closeControl = "btn_close");

    // Modal over `owner`: 1 when the close control was clicked, 2 when the
    // window was closed otherwise (also when the layout does not load).
    int DoModal(QWidget* owner);

    const std::string& CloseControl() const { return closeControl_; }

    void OnNotify(const ui::Notify& notify) override;

private:
    std::string closeControl_;
};
