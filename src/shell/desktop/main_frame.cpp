#include "shell/desktop/main_frame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "backup/backup_encryption.h"
#include "backup/backup_keys.h"
#include "backup/folder_size_jobs.h"
#include "model/category_id.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "config/backup_root.h"
#include "shell/desktop/backup_unlock_worker.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/message_dialog.h"
#include "config/language_text.h"
#include "config/text_fields.h"
#include "runtime/usage_event.h"
#include "view/window_title_text.h"

namespace {

const char* const kPageNames[] = {"recoverying", "SelectUser", "ChatHistory", "extapps", "EmptyData"};

}  // namespace

// Hands the data view's messages to the main window's queue.
class CMainFrame::FrameSink : public MainWindowSink {
public:
    explicit FrameSink(ui::Window* window) : window_(window) {}
    void Post(int message, intptr_t wParam, intptr_t lParam) override { window_->Post(message, wParam, lParam); }

private:
    ui::Window* window_;
};

MainWindowSink* CMainFrame::FrameMessageTarget() const { return sink_.get(); }

CMainFrame::CMainFrame(Options options)
    : ui::Window("BugReportMainFrame"),
      options_(std::move(options)),
      unlockWorker_(std::make_unique<BackupUnlockWorker>()) {
    factory_["ChatHistory"] = [this](QWidget* parent) -> QWidget* {
        dataView_ = new CHistoryRecUI(parent);
        return dataView_;
    };
}

CMainFrame::~CMainFrame() {
    if (dataView_) {
        dataView_->WaitForAnalysis();
        dataView_->SetMessageTarget(nullptr);
    }
    sizeJobs_.reset();
    if (!unlockedBackup_.empty()) ForgetBackupKeys(unlockedBackup_);
}

bool CMainFrame::Init() {
    if (!Create("FrameWnd.xml", &factory_)) return false;
    sink_ = std::make_unique<FrameSink>(this);
    if (dataView_) dataView_->SetMessageTarget(sink_.get());

    languageIndex_ = ProcessConfig().LanguageCode() == "EN" ? 1 : 0;

    if (dataView_) dataView_->SetSelectionCounter(Ctl().FindAs<QLabel>("selnumber"));
    BuildMenus();
    for (const char* name : kPageNames) pages_.push_back(Find(name));
    for (QWidget* page : pages_)
        if (page) page->hide();
    Ctl().SetVisible("l_list", true);
    Ctl().SetVisible("selectbar", false);

    const BackupRootChoice root = ResolveBackupRoot(options_.appFolder);
    backupRoot_ = root.root;
    if (root.changed) {
        previousBackupRoot_ = root.previous;
        SetTimer(kTimerBackupPathChanged, 1000);
    }

    // The category buttons show the picture their layout names.
    for (int category = 0; category < kCategoryCount; ++category) {
        const std::string name = "btn_type" + std::to_string(category);
        Ctl().SetImage(name, CategoryPicture(name));
    }

    ApplyTexts();

    Ctl().SelectTab("connect", 2);
    StartDeviceConnection(false);
    StartBackupFolderQuery();
    ScanBackupCatalogue();
    if (!options_.backupFolder.empty()) {
        // A backup named on the command line: its tab is the one to show.
        Ctl().SetChecked("opt_recovery_from_itunes", true);
        Ctl().SelectTab("tl_main", 1);
        if (BackupIsEncrypted(options_.backupFolder)) Post(kMsgUnlockNamedBackup, 0, 0);
    }
    SetTimer(kTimerUpdateNotice, 1000);
    return true;
}

std::string CMainFrame::CategoryPicture(const std::string& button) const {
    // The attribute reads "file='type5.png'" (more settings may follow).
    const std::string image = Ctl().Attribute(button, "bkimage");
    const size_t start = image.find("file='");
    const size_t end = start == std::string::npos ? start : image.find('\'', start + 6);
    return end == std::string::npos ? std::string() : image.substr(start + 6, end - start - 6);
}

void CMainFrame::HandleMessage(int message, intptr_t wParam, intptr_t lParam) {
    switch (message) {
        case kMsgProgress:
            Ctl().SetText("progress", std::to_wstring(static_cast<int>(lParam)) + L"%");
            break;
        case kMsgShowPage:
            if (abandonedAnalysis_ && wParam != -1 && wParam != kPageCategories) {
                abandonedAnalysis_ = false;
                break;
            }
            if (wParam == kPageSelectUser || wParam == kPageResults || wParam == kPageEmpty) stage_ = 0;
            if (wParam == kPageEmpty)
                ShowNothingFound(dataView_ ? dataView_->Run().Empty() : EmptyResult{});
            else
                ShowWorkPage(static_cast<int>(wParam));
            break;
        case kMsgTitleMenu:
            titleMenu_.Popup(QCursor::pos());
            break;
        case kMsgDownloadProgress:
            if (lParam >= 1) {
                const int percent =
                    static_cast<int>(static_cast<uint64_t>(wParam) * 100 / static_cast<uint64_t>(lParam));
                if (downloadToBar_)
                    Ctl().SetValue("ProgressBar", percent);
                else
                    Ctl().SetText("Pos", std::to_wstring(percent) + L"%");
            }
            break;
        case kMsgBackupStatus:
            // Reports of the backup tool arrive once device backups are made.
            break;
        case kMsgUnlockNamedBackup:
            // Unlocked or not, the backup stays selected in the list.
            UnlockBackup(options_.backupFolder);
            break;
        default:
            break;
    }
}

void CMainFrame::ShowNothingFound(const EmptyResult& why) {
    emptyResult_ = why;
    ApplyEmptyPageText();
    ShowWorkPage(kPageEmpty);
}

void CMainFrame::ShowWorkPage(int page) {
    if (page != -1) pageIndex_ = page;
    Ctl().SetVisible("l_list", false);
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]) pages_[i]->setVisible(static_cast<int>(i) == pageIndex_);
    Ctl().SetVisible("selectbar", pageIndex_ == kPageResults);
    ShowWhereAmI();
}

void CMainFrame::ShowStartScreen() {
    for (QWidget* page : pages_)
        if (page) page->hide();
    Ctl().SetVisible("selectbar", false);
    Ctl().SetVisible("l_list", true);
    ShowWhereAmI();
}

void CMainFrame::ShowWhereAmI() {
    std::wstring text;
    if (!Ctl().IsVisible("l_list") && !backupPath_.empty()) {
        const bool categoryOpen = pageIndex_ != kPageCategories;
        text = BackupContextText(deviceName_, backupDate_,
                                 categoryOpen ? LanguageText(platform::Utf8ToWide(CategoryMainKey(categoryId_)))
                                              : std::wstring());
    }
    Ctl().SetText("whereami", text);
    Ctl().SetToolTip("whereami", text.empty() ? std::wstring() : platform::Utf8ToWide(backupPath_));
}

bool CMainFrame::WorkRunning() const { return stage_ > 0 || (dataView_ && dataView_->AnalysisRunning()); }

void CMainFrame::ReturnToCategories() {
    stage_ = 0;
    ShowWorkPage(kPageCategories);
}

void CMainFrame::OnTimer(int id) {
    KillTimer(id);
    switch (id) {
        case kTimerUpdateNotice:
            ShowUpdateNotice();
            break;
        case kTimerBackupPathChanged:
            ShowPrompt(this,
                       FillTextFields(LanguageText(L"BackupPathChanged"),
                                      {platform::Utf8ToWide(previousBackupRoot_), platform::Utf8ToWide(backupRoot_)}),
                       false);
            break;
        default:
            break;
    }
}

void CMainFrame::OnNotify(const ui::Notify& notify) {
    if (notify.type == ui::kClick)
        OnClick(notify);
    else if (notify.type == ui::kMenu)
        OnMenu(notify.name);
    else if (notify.type == ui::kSelectChanged)
        OnSelectChanged(notify);
    else if (dataView_ &&
             (notify.type == ui::kItemSelect || notify.type == ui::kTextChanged || notify.type == ui::kLink))
        dataView_->OnNotify(notify);
}

void CMainFrame::OnSelectChanged(const ui::Notify& notify) {
    if (notify.name == "opt_recovery_from_device") {
        Ctl().SelectTab("tl_main", 0);
    } else if (notify.name == "opt_recovery_from_itunes") {
        Ctl().SelectTab("tl_main", 1);
        ScanBackupCatalogue();
    } else if (notify.name == "opt_recovery_for_pc_data") {
        Ctl().SelectTab("tl_main", 2);
    } else if (dataView_) {
        dataView_->OnNotify(notify);
    }
}

void CMainFrame::OnClick(const ui::Notify& notify) {
    const std::string& name = notify.name;
    if (name == "btn_close")
        QuitPrompt();
    else if (name == "btn_min")
        showMinimized();
    else if (name == "btn_max")
        showMaximized();
    else if (name == "btn_restore")
        showNormal();
    else if (name == "btn_about")
        OnMenu("About");
    else if (name == "btn_website" || name == "btn_con")
        OpenConfiguredLink(L"Web");
    else if (name == "btn_qq" || name == "wxqq_qq")
        OpenCustomerService();
    else if (name == "btn_video_tutorial" || name == "btn_video_tutorial1")
        OpenConfiguredLink(L"HelpSoft");
    else if (name == "btn_menu") {
        if (QWidget* button = Find("btn_menu")) systemMenu_.Popup(button->mapToGlobal(QPoint(0, button->height() + 2)));
    } else if (name == "btn_contacts") {
        ShowStartScreen();
    } else if (name == "btn_recovery_now")
        UseSelectedBackup();
    else if (name == "btn_con_recovery") {
        ShowWorkPage(kPageCategories);
        ReportUsageEvent(10, FramedUsageText("Recovery Phone"));
        ReportUsageEvent(5, FramedUsageText("click Recovery btn"));
    } else if (name == "btn_back") {
        if (dataView_) dataView_->Clear();
        ShowStartScreen();
    } else if (name == "btn_prev")
        StopPrompt();
    else if (name.compare(0, 17, "btn_recovery_conn") == 0)
        StartDeviceConnection(false);
    else if (name == "btn_choose_folder")
        ChooseBackupFolder();
    else if (name.compare(0, 8, "btn_type") == 0)
        ChooseCategory(Find(name), name);
    else if (name == "btn_return")
        ShowWorkPage(kPageCategories);
    else if (dataView_)
        dataView_->OnNotify(notify);
}

void CMainFrame::OnCloseRequest() { QuitPrompt(); }

void CMainFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && InCaption(event->position().toPoint())) {
        Post(kMsgTitleMenu, 0, 0);
        return;
    }
    ui::Window::mouseReleaseEvent(event);
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
    // Keys that no control took end here, as the window has no shortcuts.
    event->accept();
}
