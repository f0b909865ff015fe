// The start screen and the category page: the backups of this machine, a
// picked folder, the category buttons, and the start of the analysis.
#include <filesystem>

#include <QCoreApplication>
#include <QListWidget>

#include "backup/backup_catalogue.h"
#include "backup/backup_encryption.h"
#include "backup/backup_keys.h"
#include "backup/backup_folder_check.h"
#include "backup/backup_time_text.h"
#include "backup/folder_size_jobs.h"
#include "platform/text_codec.h"
#include "shell/desktop/backup_password_wnd.h"
#include "shell/desktop/folder_picker.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/main_frame.h"
#include "shell/desktop/message_dialog.h"
#include "shell/desktop/normal_wnd.h"
#include "view/fresh_device_backup.h"
#include "config/language_text.h"
#include "config/text_fields.h"
#include "shell/ui/ui_list.h"
#include "runtime/usage_event.h"

namespace {

// Two spellings of one folder ("a/b/", "a/./b") are the same backup.
bool SameFolder(const std::string& a, const std::string& b) {
    const auto normal = [](const std::string& folder) {
        std::filesystem::path path = std::filesystem::u8path(folder).lexically_normal();
        if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
        return path;
    };
    return normal(a) == normal(b);
}

}  // namespace

void CMainFrame::ScanBackupCatalogue() {
    if (catalogueScanned_) return;
    catalogueScanned_ = true;

    // Sizes come in from the jobs' threads; the rows are filled on ours.
    sizeJobs_ = std::make_unique<FolderSizeJobs>([this](size_t row, int64_t, const std::string& text) {
        QMetaObject::invokeMethod(
            this,
            [this, row, text] {
                ui::List rows(Ctl().FindAs<QListWidget>("itunes_list"));
                rows.Row(static_cast<int>(row)).SetText("item_file_size", platform::Utf8ToWide(text));
            },
            Qt::QueuedConnection);
    });

    std::vector<std::string> places = DefaultBackupPlaces(backupRoot_);
    BackupInfo named;
    const bool namedIsBackup =
        !options_.backupFolder.empty() && ReadBackupFolder(options_.backupFolder, AppDeviceModelTable(), named);
    if (!options_.backupFolder.empty() && !namedIsBackup) places.insert(places.begin(), options_.backupFolder);
    if (namedIsBackup) AddBackupRow(named);

    BackupCatalogue catalogue(places);
    catalogue.Fill();
    for (const BackupInfo& row : catalogue.rows()) AddBackupRow(row);

    ui::List list(Ctl().FindAs<QListWidget>("itunes_list"));
    if (!options_.backupFolder.empty() && list.Count() > 0) list.Select(0);
}

int CMainFrame::AddBackupRow(const BackupInfo& backup) {
    for (size_t row = 0; row < backupList_.size(); ++row)
        if (SameFolder(backupList_[row].folder, backup.folder)) return static_cast<int>(row);
    ui::List list(Ctl().FindAs<QListWidget>("itunes_list"));
    const ui::Controls row = list.AddRow("Item_Device.xml", this);
    if (!row.Root()) return -1;
    backupList_.push_back(backup);
    row.SetText("item_device_name", platform::Utf8ToWide(backup.deviceName));
    row.SetText("item_backup_datetime", platform::Utf8ToWide(BackupTimeText(backup.lastBackup)));
    row.SetText("item_system_version", platform::Utf8ToWide(backup.systemVersion));
    row.SetText("item_device_model", platform::Utf8ToWide(backup.model));
    row.SetText("item_file_size", std::wstring());
    row.SetToolTip("item_device_name", platform::Utf8ToWide(backup.folder));
    const size_t index = backupList_.size() - 1;
    if (sizeJobs_) sizeJobs_->Start(index, backup.folder);
    return static_cast<int>(index);
}

void CMainFrame::OpenBackup(const BackupInfo& backup) {
    backupPath_ = backup.folder;
    deviceName_ = platform::Utf8ToWide(backup.deviceName);
    backupDate_ = platform::Utf8ToWide(BackupTimeText(backup.lastBackup));
}

void CMainFrame::UseSelectedBackup() {
    backupPath_.clear();
    ui::List list(Ctl().FindAs<QListWidget>("itunes_list"));
    const int selected = list.SelectedIndex();
    if (selected >= 0 && selected < static_cast<int>(backupList_.size()))
        OpenBackup(backupList_[static_cast<size_t>(selected)]);
    if (backupPath_.empty()) return;
    if (!UnlockBackup(backupPath_)) return ReturnToBackupList();
    ShowWorkPage(kPageCategories);
    ReportUsageEvent(10, FramedUsageText("Recovery iTunes"));
    ReportUsageEvent(5, FramedUsageText("Analysis Select Backup List"));
}

void CMainFrame::ChooseBackupFolder() {
    const std::string chosen = PickFolder(this, LanguageText(L"SelectDir"), std::string(), "FolderPicker");
    if (chosen.empty()) return;
    backupPath_ = chosen;

    std::string holdsBackups;
    if (!IsBackupFolder(chosen, holdsBackups)) {
        CNormalWnd warning(LanguageText(L"FolderError"), "confirm");
        warning.DoModal(this);
        return;
    }
    ui::List list(Ctl().FindAs<QListWidget>("itunes_list"));
    if (!holdsBackups.empty()) {
        // A folder of backups: they join the list, the first of them selected,
        // and the user picks one as from the list.
        BackupCatalogue catalogue({holdsBackups});
        catalogue.Fill();
        int first = -1;
        for (const BackupInfo& row : catalogue.rows()) {
            const int index = AddBackupRow(row);
            if (first < 0) first = index;
        }
        backupPath_.clear();
        if (first >= 0) list.Select(first);
        return;
    }
    BackupInfo backup;
    if (!ReadBackupFolder(chosen, AppDeviceModelTable(), backup)) {
        // A backup without its Info.plist is listed by its folder's name.
        backup = BackupInfo();
        backup.folder = chosen;
        std::filesystem::path path = std::filesystem::u8path(chosen).lexically_normal();
        if (!path.has_filename()) path = path.parent_path();
        backup.deviceName = path.filename().u8string();
    }
    const int row = AddBackupRow(backup);
    if (row >= 0) {
        list.Select(row);
        OpenBackup(backupList_[static_cast<size_t>(row)]);
    } else {
        OpenBackup(backup);
    }
    if (!UnlockBackup(backupPath_)) return ReturnToBackupList();
    ShowWorkPage(kPageCategories);
    ReportUsageEvent(10, FramedUsageText("Recovery Folder"));
    ReportUsageEvent(5, FramedUsageText("Analysis Choose Folder"));
}

bool CMainFrame::UnlockBackup(const std::string& folder) {
    if (!unlockedBackup_.empty() && !SameFolder(unlockedBackup_, folder)) {
        ForgetBackupKeys(unlockedBackup_);
        unlockedBackup_.clear();
    }
    if (!BackupIsEncrypted(folder) || KeptBackupKeys(folder)) return true;
    if (!AskBackupPassword(this, *unlockWorker_, folder)) return false;
    unlockedBackup_ = folder;
    return true;
}

void CMainFrame::ReturnToBackupList() {
    stage_ = 0;
    backupPath_.clear();
    pageIndex_ = kPageCategories;
    ShowStartScreen();
}

void CMainFrame::ChooseCategory(QWidget* button, const std::string& name) {
    if (!button) return;
    const std::string picture = CategoryPicture(name);
    if (!picture.empty()) Ctl().SetImage("btn_img", picture);

    categoryId_ = std::atoi(name.c_str() + 8);
    subIndex_ = 0;
    categoryName_ = Ctl().Text(name);
    ReportUsageEvent(6, FramedUsageText("Choose Recovery type:" + platform::WideToUtf8(categoryName_)));

    bool backupNeeded = false;
    switch (Ctl().CurrentTab("tl_main")) {
        case 0:
            backupNeeded = true;
            if (!deviceBackupDir_.empty()) {
                backupPath_ = deviceBackupDir_;
                if (IsFreshDeviceBackup(deviceBackupDir_)) {
                    backupNeeded = false;
                    backupReady_ = 1;
                }
            }
            break;
        case 1:
            backupReady_ = 1;
            break;
        default:
            break;
    }

    ShowWorkPage(kPageProgress);
    if (backupNeeded) {
        ShowStageTexts(1);
        StartFullBackup();
        return;
    }
    ShowStageTexts(2);
    StartAnalysis();
}

void CMainFrame::ShowStageTexts(int stage) {
    const bool scanning = stage == 1;
    Ctl().SetText("text_msg_content1",
                  FillTextFields(LanguageText(scanning ? L"Scanning1" : L"ScanCompleted"), {categoryName_}));
    Ctl().SetText("text_msg_content2",
                  FillTextFields(LanguageText(scanning ? L"WaitingAnalysis" : L"UnderAnalysis1"), {categoryName_}));
    ShowStageMarkers(scanning);
    stage_ = stage;
}

void CMainFrame::ShowStageMarkers(bool scanning) {
    const ui::Controls& ctl = Ctl();
    ctl.SetVisible("scanWait", scanning);
    ctl.SetBackgroundImage("bg-bum1", scanning ? "bg-bum-active.png" : "bg-bum-normal.png");
    ctl.SetVisible("analyWait", !scanning);
    ctl.SetBackgroundImage("bg-bum2", scanning ? "bg-bum-normal.png" : "bg-bum-active.png");
    ctl.SetText("progress", L"0%");
}

void CMainFrame::StartAnalysis() {
    if (backupPath_.empty() || !dataView_) return;
    // A stopped run still finishing is waited for (two runs never share the
    // results), and its last messages are taken now, before the new run's.
    if (dataView_->AnalysisRunning()) dataView_->WaitForAnalysis();
    QCoreApplication::sendPostedEvents(this);
    dataView_->SetDeviceName(platform::WideToUtf8(deviceName_));
    bool started = dataView_->StartAnalysis(backupPath_, categoryId_, subIndex_);
    if (!started && dataView_->Refusal() == ManifestProblem::kEncrypted) {
        // Its keys are not kept: the password first, then the same analysis.
        if (!UnlockBackup(backupPath_)) return ReturnToBackupList();
        started = dataView_->StartAnalysis(backupPath_, categoryId_, subIndex_);
    }
    if (started) {
        abandonedAnalysis_ = false;
        Ctl().SetText("Lab_type", categoryName_);
        return;
    }
    CMessageDialog box(this, true);
    box.SetTexts(LanguageText(L"InvalidPath"), platform::Utf8ToWide(backupPath_), 0);
    box.DoModal();
    // Nothing runs: back to the categories rather than a progress page that never ends.
    ReturnToCategories();
}

void CMainFrame::StopPrompt() {
    if (ShowPrompt(this, FillTextFields(LanguageText(L"SureWantStop"), {categoryName_}), true, LanguageText(L"Stop"),
                   LanguageText(L"NotStop")) != 1)
        return;
    ReportUsageEvent(8, FramedUsageText("Backup Data Abort"));
    if (stage_ > 0) {
        // Its result page has not been shown yet (that ends stage 2): when it
        // comes, it is dropped.
        if (stage_ == 2) abandonedAnalysis_ = true;
        ShowStageMarkers(true);
    }
    ReturnToCategories();
}
