#include "shell/desktop/dir_select_wnd.h"


#include "platform/known_folders.h"
#include "shell/desktop/folder_picker.h"
#include "config/language_text.h"
#include "platform/text_codec.h"

CDirSelectWnd::CDirSelectWnd(const std::string& folder, const std::wstring& caption)
    : ui::Window("DirSelectWnd"), folder_(folder.empty() ? DefaultFolder() : folder) {
    Create("DirSelect.xml");
    const ui::Controls& controls = Ctl();
    controls.SetText("msg", caption.empty() ? LanguageText(L"DirSelectMsg1") : caption);
    controls.SetText("btn_choose_folder", LanguageText(L"DirSelectMsg2"));
    controls.SetText("btn_OK", LanguageText(L"Ok"));
    controls.SetText("btn_Cancel", LanguageText(L"Cancel"));
    controls.SetText("SavePath", ui::ToWide(QString::fromStdString(folder_)));
}

std::string CDirSelectWnd::DefaultFolder() { return platform::DocumentsFolder() + "/RecoverySave"; }

void CDirSelectWnd::SetTitle(const std::wstring& title) {
    setWindowTitle(ui::ToQString(title));
    Ctl().SetText("title", title);
}

void CDirSelectWnd::PickFolder() {
    const std::string start = ui::ToQString(Ctl().Text("SavePath")).toStdString();
    const std::string chosen = ::PickFolder(this, Ctl().Text("msg"), start);
    if (!chosen.empty()) Ctl().SetText("SavePath", platform::Utf8ToWide(chosen));
}

void CDirSelectWnd::OnNotify(const ui::Notify& notify) {
    if (notify.type != ui::kClick) return;
    if (notify.name == "btn_choose_folder") {
        PickFolder();
    } else if (notify.name == "btn_OK") {
        folder_ = ui::ToQString(Ctl().Text("SavePath")).trimmed().toStdString();
        EndModal(1);
    } else if (notify.name == "btn_Cancel" || notify.name == "closebtn") {
        EndModal(2);
    }
}
