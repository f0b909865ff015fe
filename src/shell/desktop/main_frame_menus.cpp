// The menus of the main window, the language switch, the backup root, the
// links, the quit prompt, and the steps that device work plugs into.
#include <filesystem>

#include <QApplication>

#include "platform/known_folders.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "config/user_settings_file.h"
#include "config/backup_root.h"
#include "shell/desktop/about_wnd.h"
#include "shell/desktop/dir_select_wnd.h"
#include "shell/desktop/desktop_open.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/main_frame.h"
#include "shell/desktop/message_dialog.h"
#include "config/language_text.h"
#include "config/text_fields.h"
#include "shell/ui/ui_skin.h"
#include "runtime/usage_event.h"

namespace {

const char* const kLanguageCodes[] = {"CN", "EN"};

}  // namespace

void CMainFrame::BuildMenus() {
    systemMenu_.Load("sys_menu.xml", this, this);
    titleMenu_.Load("titlemenu.xml", this, this);
}

void CMainFrame::OnMenu(const std::string& name) {
    if (platform::EqualsIgnoreCase(name, "About")) {
        CAboutWnd about(this);
        about.DoModal(this);
    } else if (platform::EqualsIgnoreCase(name, "Exit")) {
        QuitPrompt();
    } else if (platform::EqualsIgnoreCase(name, "Web")) {
        OpenConfiguredLink(L"Web");
    } else if (platform::EqualsIgnoreCase(name, "ChangeBackupDir")) {
        ChangeBackupRoot();
    } else if (platform::EqualsIgnoreCase(name, "BakDir")) {
        OpenSystemBackupFolder();
    } else if (platform::EqualsIgnoreCase(name, "Help") || platform::EqualsIgnoreCase(name, "HelpVideo") || platform::EqualsIgnoreCase(name, "ItunesBackup")) {
        OpenConfiguredLink(L"HelpSoft");
    } else if (platform::EqualsIgnoreCase(name, "Language_chinese")) {
        SwitchLanguage(0);
        ApplyMenuStates();  // the click toggled its mark: the language decides it
    } else if (platform::EqualsIgnoreCase(name, "Language_english")) {
        SwitchLanguage(1);
        ApplyMenuStates();
    }
}

void CMainFrame::QuitPrompt() {
    // Only work in progress is worth a question; otherwise closing closes.
    if (!WorkRunning()) {
        CloseNow();
        return;
    }
    const std::wstring text = LanguageText(L"PromtBeforeClose") + L"\n\n" + LanguageText(L"SureWantQuit");
    if (ShowPrompt(this, text, true, LanguageText(L"Quit"), LanguageText(L"Cancel")) == 1) CloseNow();
}

void CMainFrame::SwitchLanguage(int index) {
    if (index == languageIndex_ || index < 0 || index > 1) return;
    if (Ctl().IsVisible("recoverying")) {
        ShowPrompt(this, LanguageText(L"CantSetLanUnderAnaly"), false);
        return;
    }
    const std::string code = kLanguageCodes[index];
    if (!ProcessConfig().SwitchLanguage(code)) return;
    languageIndex_ = index;
    // Remembered for the next start in the user's settings, never beside
    // the program, whose folder may be read-only and is every user's.
    WriteUserLanguage(code);
    ui::ApplySkin(code);
    ApplyTexts();
    if (dataView_) dataView_->ApplyTexts();
}

void CMainFrame::ChangeBackupRoot() {
    CDirSelectWnd chooser(backupRoot_, LanguageText(L"SelectBackupFileDir"));
    chooser.SetTitle(LanguageText(L"SelectDir"));
    if (chooser.DoModal(this) != 1) return;
    const std::string chosen = chooser.Folder();
    if (chosen.empty() || chosen == backupRoot_) return;
    backupRoot_ = chosen;
    SaveBackupRoot(backupRoot_);
}

void CMainFrame::OpenSystemBackupFolder() {
    const std::string folder = platform::SystemBackupFolder();
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::u8path(folder), error)) {
        CMessageDialog box(this, true);
        box.SetTexts(LanguageText(L"Prompt"),
                     FillTextFields(LanguageText(L"BackupFolderMissing"), {platform::Utf8ToWide(folder)}), 0);
        box.DoModal();
        return;
    }
    OpenWithDesktop(folder);
}

bool CMainFrame::LinkConfigured(const std::wstring& key) const {
    return !ProcessConfig().SoftConfigText(key).empty();
}

void CMainFrame::OpenConfiguredLink(const std::wstring& key) {
    const std::string link = platform::WideToUtf8(ProcessConfig().SoftConfigText(key));
    if (!link.empty()) OpenWithDesktop(link);
}

std::string CMainFrame::CustomerServiceLink() const {
    const std::string contact = platform::WideToUtf8(ProcessConfig().SoftConfigText(L"QQ"));
    if (contact.empty()) return contact;
    if (contact[0] >= '0' && contact[0] <= '9')
        return languageIndex_ == 0 ? "tencent://message/?uin=" + contact : std::string();
    return contact;
}

void CMainFrame::OpenCustomerService() {
    const std::string link = CustomerServiceLink();
    if (!link.empty()) OpenWithDesktop(link);
}

// The device side (connection, backups, drivers), the update check and the
// packaging of app data arrive with their own work; until then these are the
// places they plug into, and each says plainly that nothing happens.

void CMainFrame::StartDeviceConnection(bool /*quiet*/) {
    // No device library is bound yet: the device tab keeps waiting ("usb_msg").
    Ctl().SelectTab("connect", 2);
}

void CMainFrame::StartFullBackup() {
    // Device backups are not made yet; the user goes back to the categories.
    ReturnToCategories();
}

void CMainFrame::StartBackupFolderQuery() {
    // The backup tool reports the device's backup folder once it is started here.
}

void CMainFrame::ShowUpdateNotice() {
    // The configuration carries no update notice until the update check exists.
}
