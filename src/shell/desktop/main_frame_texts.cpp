// The texts of the main window, applied at start and after every language
// switch; every text is the language text of a key.
#include <QAction>
#include <QMenu>

#include "model/category_id.h"
#include "platform/text_codec.h"
#include "shell/desktop/main_frame.h"
#include "config/language_text.h"
#include "config/program_version.h"
#include "config/text_fields.h"
#include "view/empty_result_text.h"
#include "view/window_title_text.h"

namespace {

struct ControlText {
    const char* control;
    const wchar_t* key;
};

const ControlText kControlTexts[] = {
    {"usb_msg", L"UsbMsg"},
    {"text_msg_content", L"TextMsgContent"},
    {"btn_video_tutorial", L"VideoTutorial"},
    {"btn_recovery_conn", L"ConRecovery"},
    {"text_msg_content1", L"Scanning"},
    {"text_msg_content2", L"UnderAnalysis"},
    {"text_msg_content11", L"MsgContent11"},
    {"text_msg_content12", L"MsgContent12"},
    {"text_msg_content3", L"MsgContent3"},
    {"btn_video_tutorial1", L"VideoTutorial"},
    {"btn_recovery_conn1", L"ConRecovery"},
    {"text_msg_content4", L"MsgContent4"},
    {"msg_content", L"MsgContent"},
    {"msg_ts", L"MsgTs"},
    {"text_msg_content5", L"MsgContent5"},
    {"btn_return", L"PreviousStep"},
    {"basedata", L"BaseData"},
    {"appdata", L"AppData"},
    {"otherdata", L"OtherData"},
    {"btn_con_recovery", L"RecoveryNow"},
    {"ext_msg_content", L"ExtMsgContent"},
    {"btn_back", L"BtnBack"},
    {"opt_recovery_from_device", L"OptRecoveryFromDevice"},
    {"opt_recovery_from_itunes", L"OptRecoveryFromItunes"},
    {"btn_prev", L"PreviousStep"},
    {"rlistmsg", L"RecoveryListMsg"},
    {"headerr_device_name", L"DeviceName"},
    {"headerr_backup_datetime", L"BackupDate"},
    {"header_file_size", L"FileSize"},
    {"header_system_version", L"SystemVersion"},
    {"header_device_model", L"DeviceModel"},
    {"rlistmsg1", L"RecoveryListMsg1"},
    {"rlistmsg2", L"RecoveryListMsg2"},
    {"btn_choose_folder", L"SelectDir"},
    {"btn_recovery_now", L"RecoveryNow"},
    {"header_user_image", L"HeadImage"},
    {"header_user_nick", L"Nick"},
    {"btn_userback", L"PreviousStep"},
    {"btn_viewRec", L"Scan"},
    {"connectsucc", L"ConnectSucc"},
    // Controls of our layout that the table above leaves without a text.
    {"opt_recovery_for_pc_data", L"OptRecoveryForPcData"},
    {"btn_pc_down", L"PcDataDownload"},
    {"btn_contacts", L"BtnContacts"},
};

// "<font=N>" at the start of a text: the label font the layout should use.
int LeadingFontIndex(const std::wstring& text) {
    if (text.compare(0, 6, L"<font=") != 0) return -1;
    int value = 0;
    size_t i = 6;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9' && i < 10; ++i) value = value * 10 + (text[i] - L'0');
    return i > 6 && i < text.size() && text[i] == L'>' ? value : -1;
}

}  // namespace

void CMainFrame::ApplyTexts() {
    const ui::Controls& ctl = Ctl();
    for (const ControlText& entry : kControlTexts) ctl.SetText(entry.control, LanguageText(entry.key));

    for (int category = 0; category < kCategoryCount; ++category) {
        const std::string name = "btn_type" + std::to_string(category);
        ctl.SetText(name, LanguageText(platform::Utf8ToWide(CategoryMainKey(category))));
    }

    const std::wstring title = WindowTitleText();
    setWindowTitle(QString::fromStdWString(title));
    for (const auto& [control, key] : {std::pair<const char*, const wchar_t*>{"title", L"PRODUCTNAME"},
                                       {"btn_con", L"BtnCon"},
                                       {"btn_menu", L"BtnMenu"}}) {
        // The layout's label cannot read the markups; the window title shows the same text.
        const std::wstring text = WithoutTitleMarkups(LanguageText(key));
        ctl.SetText(control, text);
        ctl.SetToolTip(control, text);
    }
    ctl.SetToolTip("btn_min", LanguageText(L"BtnMin"));
    ctl.SetToolTip("btn_max", LanguageText(L"BtnRestore"));
    ctl.SetToolTip("btn_restore", LanguageText(L"BtnRestore"));
    ctl.SetToolTip("btn_close", LanguageText(L"Close"));

    ctl.SetText("btn_website", L" " + LanguageText(L"Website"));
    ctl.SetText("btn_qq", L" " + LanguageText(L"ServiceQQ"));
    ctl.SetText("btn_about", L" " + LanguageText(L"AboutSoft"));

    ctl.SetText("btn_PY", LanguageText(L"btn_PY"));
    for (int letter = 0; letter < 26; ++letter) {
        const std::string name = "btn_PY" + std::to_string(letter);
        ctl.SetText(name, LanguageText(platform::Utf8ToWide(name)));
    }

    ctl.SetText("wxqq_text", LanguageText(L"SupportQuestion"));
    ctl.SetText("wxqq_qq", LanguageText(L"ServiceQQ"));
    ctl.SetText("wxqq_tip", LanguageText(L"SupportAnswer"));
    ApplyLinkStates();

    ctl.SetText("btn_version",
                FillTextFields(L"%s: %s    ", {LanguageText(L"Version"), platform::Utf8ToWide(ProgramFileVersion())}));
    ApplyCategoryLabel();
    ApplyEmptyPageText();
    ApplyMenuTexts();
    ShowWhereAmI();
}

void CMainFrame::ApplyEmptyPageText() { Ctl().SetText("emptymsg", EmptyResultText(emptyResult_)); }

void CMainFrame::ApplyCategoryLabel() {
    Ctl().SetText("Lab_type", LanguageText(platform::Utf8ToWide(CategoryMainKey(categoryId_))));
    const int font = LeadingFontIndex(LanguageText(L"Lab_type"));
    if (font >= 0) Ctl().SetAttribute("Lab_type", "fontindex", std::to_string(font));
}

void CMainFrame::ApplyLinkStates() {
    const ui::Controls& ctl = Ctl();
    // Links show only where an address is configured: nothing else answers.
    const bool website = LinkConfigured(L"Web");
    ctl.SetVisible("btn_con", website);
    ctl.SetVisible("btn_website", website);
    const bool help = LinkConfigured(L"HelpSoft");
    ctl.SetVisible("btn_video_tutorial", help);
    ctl.SetVisible("btn_video_tutorial1", help);
    const bool support = !CustomerServiceLink().empty();
    ctl.SetVisible("btn_qq", support);
    ctl.SetVisible("wxqq", support);
    // No companion download exists to offer.
    ctl.SetVisible("btn_pc_down", false);
    ctl.SetVisible("ProgressBar", false);
}

void CMainFrame::ApplyMenuTexts() {
    const std::vector<QAction*> systemItems = systemMenu_.Items();
    for (size_t i = 0; i < systemItems.size(); ++i) {
        const std::wstring key = L"SysMenuLabel" + std::to_wstring(i + 1);
        systemMenu_.SetItemText(systemItems[i], FillTextFields(LanguageText(key), {std::to_wstring(i + 1)}));
    }
    const std::vector<QAction*> titleItems = titleMenu_.Items();
    for (size_t i = 0; i < titleItems.size() && i < 4; ++i)
        titleMenu_.SetItemText(titleItems[i], LanguageText(L"TitleMenuLabel" + std::to_wstring(i + 1)));
    const std::vector<QAction*> subItems = titleMenu_.SubItems(3);
    for (size_t i = 0; i < subItems.size() && i < 5; ++i)
        titleMenu_.SetItemText(subItems[i], LanguageText(L"TitleSubMenuLabel" + std::to_wstring(i + 1)));
    ApplyMenuStates();
}

void CMainFrame::ApplyMenuStates() {
    const bool help = LinkConfigured(L"HelpSoft");
    const auto show = [](QAction* item, const QString& name, bool shown) {
        if (item->objectName().compare(name, Qt::CaseInsensitive) == 0) item->setVisible(shown);
    };
    for (QAction* item : systemMenu_.Items()) {
        // No update service exists; the second help link is not offered.
        show(item, "update", false);
        show(item, "HelpVideo", false);
        show(item, "Web", LinkConfigured(L"Web"));
        show(item, "Help", help);
        const bool chinese = item->objectName().compare("Language_chinese", Qt::CaseInsensitive) == 0;
        const bool english = item->objectName().compare("Language_english", Qt::CaseInsensitive) == 0;
        if (chinese || english) {
            item->setCheckable(true);
            item->setChecked(chinese ? languageIndex_ == 0 : languageIndex_ == 1);
        }
    }
    const std::vector<QAction*> titleItems = titleMenu_.Items();
    for (QAction* item : titleItems) show(item, "ItunesBackup", help);
    // Packing app data into a partial backup is not built: its menu goes.
    if (titleItems.size() > 3 && titleItems[3]->menu()) titleItems[3]->setVisible(false);
}
