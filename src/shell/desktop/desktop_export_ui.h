// The export's user interface in the desktop program: the prompt window for
// messages, the folder selection window, the modal progress window around
// the worker, and the file manager for the finished folder.
#pragma once

#include <string>

#include <QPointer>
#include <QWidget>

#include "export/export_ui.h"

class DesktopExportUi : public ExportUi {
public:
    // `owner`: the window the dialogs are modal over (may be null).
    explicit DesktopExportUi(QWidget* owner);

    void ShowMessage(const std::wstring& text, const std::wstring& caption, const std::wstring& button) override;
    std::string ChooseFolder(const std::wstring& title, const std::string& preset) override;
    // Also when the user cancels the window, this returns only after `work`
    // has: user input stays blocked until then.
    void RunWithProgress(const std::wstring& title, const ProgressWork& work) override;
    void OpenFolder(const std::string& folder) override;

private:
    QPointer<QWidget> owner_;
};
