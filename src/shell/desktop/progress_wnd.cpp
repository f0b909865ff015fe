#include "shell/desktop/progress_wnd.h"

#include <algorithm>

#include "config/language_text.h"

CProgressWnd::CProgressWnd(const std::atomic<int>* percent, const std::wstring& title)
    : ui::Window("CProgressWnd"), percent_(percent) {
    Create("ProgressDlg.xml");
    const std::wstring caption = title.empty() ? LanguageText(L"ExportProgress") : title;
    setWindowTitle(ui::ToQString(caption));
    Ctl().SetText("Title", caption);
    Ctl().SetText("status", LanguageText(L"Exporting"));
    // The layout's buttons have no key of their own; the usual answers fit them.
    Ctl().SetText("btn_OK", LanguageText(L"OK"));
    Ctl().SetText("btn_Cancel", LanguageText(L"Cancel"));
    Ctl().SetValue("ProgressBar", 0);
    Ctl().SetText("prg_value", L"0%");
}

int CProgressWnd::DoModal(QWidget* owner) {
    if (!IsCreated()) return 2;
    SetTimer(kPollTimer, kPollMilliseconds);
    const int result = ui::Window::DoModal(owner);
    KillTimer(kPollTimer);
    return result;
}

void CProgressWnd::OnTimer(int id) {
    if (id != kPollTimer || !isVisible()) return;
    const int percent = std::clamp(percent_ ? percent_->load() : 0, 0, 100);
    Ctl().SetValue("ProgressBar", percent);
    Ctl().SetText("prg_value", std::to_wstring(percent) + L"%");
    if (percent >= 100) {
        KillTimer(kPollTimer);
        EndModal(1);
    }
}

void CProgressWnd::Cancel() {
    resultText_.clear();
    KillTimer(kPollTimer);
    EndModal(2);
}

void CProgressWnd::OnNotify(const ui::Notify& notify) {
    if (notify.type != ui::kClick) return;
    if (notify.name == "btn_OK") {
        KillTimer(kPollTimer);
        EndModal(1);
    } else if (notify.name == "btn_Cancel" || notify.name == "closebtn") {
        Cancel();
    }
}

void CProgressWnd::OnCloseRequest() { Cancel(); }
