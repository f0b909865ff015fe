#include "shell/desktop/about_wnd.h"

#include "config/language_text.h"
#include "config/program_version.h"

std::wstring CurrentVersionText() {
    return LanguageText(L"CurrentVersion") + L" " + ui::ToWide(QString::fromStdString(ProgramFileVersion()));
}

CAboutWnd::CAboutWnd(ui::NotifyHandler* handler) : ui::Window("AboutWnd"), handler_(handler) {
    Create("about.xml");
    setWindowTitle(ui::ToQString(LanguageText(L"About")));
    const ui::Controls& controls = Ctl();
    controls.SetText("title", LanguageText(L"Abouttitle"));
    controls.SetText("msg1", LanguageText(L"Aboutmsg1"));
    controls.SetText("msg2", LanguageText(L"Aboutmsg2"));
    controls.SetText("btn_website", LanguageText(L"WebSitemsg"));
    controls.SetText("version", CurrentVersionText());
    controls.SetToolTip("closebtn", LanguageText(L"Close"));
}

void CAboutWnd::OnNotify(const ui::Notify& notify) {
    // The window's own close buttons stay here: the main window's handler
    // reads "btn_close" as quitting the program.
    if (notify.type == ui::kClick &&
        (notify.name == "closebtn" || notify.name == "btn_close" || notify.name == "confirm")) {
        EndModal(2);
        return;
    }
    if (handler_) handler_->OnNotify(notify);
}
