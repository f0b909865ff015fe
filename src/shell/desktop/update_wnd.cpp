#include "shell/desktop/update_wnd.h"

#include "shell/desktop/about_wnd.h"
#include "config/language_text.h"

CUpdateWnd::CUpdateWnd() : ui::Window("UpdateWnd") {
    Create("check_update.xml");
    setWindowTitle(ui::ToQString(LanguageText(L"UpgradeDetect")));
    const ui::Controls& controls = Ctl();
    controls.SetText("title", LanguageText(L"Updatetitle"));
    controls.SetText("msg", LanguageText(L"Updatemsg1"));
    controls.SetText("confirm", LanguageText(L"Close"));
    controls.SetText("version", CurrentVersionText());
    controls.SetToolTip("closebtn", LanguageText(L"Close"));
}

void CUpdateWnd::ShowNoNewerVersion() { Ctl().SetText("msg", LanguageText(L"NewVersionNotFound")); }

void CUpdateWnd::OnNotify(const ui::Notify& notify) {
    if (notify.type == ui::kClick && (notify.name == "confirm" || notify.name == "closebtn")) EndModal(2);
}
