// What an export needs from the user interface. The desktop window shows a
// message box, the folder chooser, a modal progress window and the file
// manager; the command line prints instead.
#pragma once

#include <functional>
#include <string>

#include "export/export_progress.h"

class ExportUi {
public:
    virtual ~ExportUi() = default;

    // UI thread: a message box with one button.
    virtual void ShowMessage(const std::wstring& text, const std::wstring& caption, const std::wstring& button) = 0;

    // UI thread: the folder chooser titled `title`, starting at `preset`.
    // Returns the chosen folder, or empty when the user cancelled.
    virtual std::string ChooseFolder(const std::wstring& title, const std::string& preset) = 0;

    // UI thread: shows the modal progress window titled `title` and runs
    // `work` on a worker thread meanwhile; returns once `work` has returned
    // and the window is closed. `work` reports through the sink it is given,
    // from the worker thread.
    using ProgressWork = std::function<void(const ExportProgressSink& progress)>;
    virtual void RunWithProgress(const std::wstring& title, const ProgressWork& work) = 0;

    // Worker thread: shows the finished export folder in the file manager.
    virtual void OpenFolder(const std::string& folder) = 0;
};
