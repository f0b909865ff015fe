#include "shell/desktop/desktop_export_ui.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

#include "shell/desktop/dir_select_wnd.h"
#include "shell/desktop/desktop_open.h"
#include "shell/desktop/message_dialog.h"
#include "shell/desktop/progress_wnd.h"

DesktopExportUi::DesktopExportUi(QWidget* owner) : owner_(owner) {}

void DesktopExportUi::ShowMessage(const std::wstring& text, const std::wstring& caption, const std::wstring& button) {
    CMessageDialog dialog(owner_, true);
    dialog.SetTexts(caption, text);
    dialog.SetButtonTexts(button, std::wstring());
    dialog.DoModal();
}

std::string DesktopExportUi::ChooseFolder(const std::wstring& title, const std::string& preset) {
    CDirSelectWnd window(preset);
    if (!title.empty()) window.SetTitle(title);
    if (window.DoModal(owner_) != 1) return std::string();
    return window.Folder();
}

void DesktopExportUi::RunWithProgress(const std::wstring& title, const ProgressWork& work) {
    std::atomic<int> percent{0};
    std::atomic<bool> done{false};
    CProgressWnd window(&percent, title);
    std::thread worker([&] {
        if (work) work([&percent](int value) { percent.store(std::clamp(value, 0, 100)); });
        // The window closes at 100, whatever the work reported last.
        percent.store(100);
        done.store(true);
        // Wakes the wait below should it be blocked for events.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread()))
            dispatcher->wakeUp();
    });
    window.DoModal(owner_);
    // Cancelled before the work ended: keep the program responsive to its
    // own events, but let no user start anything until the worker is done.
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    worker.join();
}

void DesktopExportUi::OpenFolder(const std::string& folder) {
    // Called on the worker: the file manager is started from the UI thread.
    QMetaObject::invokeMethod(
        qApp, [folder] { OpenWithDesktop(folder); }, Qt::QueuedConnection);
}
