#include "shell/desktop/normal_wnd.h"

#include "config/language_text.h"

CNormalWnd::CNormalWnd(const std::wstring& windowTitle, const std::string& closeControl)
    : ui::Window("NormalWnd"), closeControl_(closeControl.empty() ? "btn_close" : closeControl) {
    Create("warning.xml");
    setWindowTitle(ui::ToQString(windowTitle.empty() ? LanguageText(L"WarningTitle") : windowTitle));
    const ui::Controls& controls = Ctl();
    controls.SetText("title", LanguageText(L"WarningTitle"));
    controls.SetText("msg", LanguageText(L"WarningMsg1"));
    controls.SetText("msg1", LanguageText(L"WarningMsg2"));
    controls.SetText("confirm", LanguageText(L"OK"));
}

int CNormalWnd::DoModal(QWidget* owner) {
    if (!IsCreated()) return 2;
    SetTopmost(true);
    return ui::Window::DoModal(owner);
}

void CNormalWnd::OnNotify(const ui::Notify& notify) {
    if (notify.type == ui::kClick && notify.name == closeControl_) EndModal(1);
}
