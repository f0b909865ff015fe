// The start screen and the category page: the backups of this machine, a
// picked folder, the category buttons, and the start of the analysis.
#include <QCoreApplication>
#include <QFileDialog>
#include <QListWidget>

#include "backup/backup_catalogue.h"
#include "backup/backup_folder_check.h"
#include "backup/backup_time_text.h"
#include "backup/folder_size_jobs.h"
#include "platform/text_codec.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/main_frame.h"
#include "shell/desktop/message_dialog.h"
#include "shell/desktop/normal_wnd.h"
#include "view/fresh_device_backup.h"
#include "config/language_text.h"
#include "config/text_fields.h"
#include "shell/ui/ui_list.h"
#include "runtime/usage_event.h"

void CMainFrame::ScanBackupCatalogue() {
    if (catalogueScanned_) return;
    catalogueScanned_ = true;

    std::vector<std::string> places = DefaultBackupPlaces(backupRoot_);
    BackupInfo named;
    const bool namedIsBackup =
        !options_.backupFolder.empty() && ReadBackupFolder(options_.backupFolder, AppDeviceModelTable(), named);
    if (!options_.backupFolder.empty() && !namedIsBackup) places.insert(places.begin(), options_.backupFolder);
    if (namedIsBackup) AddBackupRow(named);

    BackupCatalogue catalogue(places);
    catalogue.Fill();
    for (const BackupInfo& row : catalogue.rows()) {
        if (namedIsBackup && row.folder == named.folder) continue;
        AddBackupRow(row);
    }

    ui::List list(Ctl().FindAs<QListWidget>("itunes_list"));
    if (!options_.backupFolder.empty() && list.Count() > 0) list.Select(0);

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
    for (size_t row = 0; row < backupList_.size(); ++row) sizeJobs_->Start(row, backupList_[row].folder);
}

void CMainFrame::AddBackupRow(const BackupInfo& backup) {
    ui::List list(Ctl().FindAs<QListWidget>("itunes_list"));
    const ui::Controls row = list.AddRow("Item_Device.xml", this);
    if (!row.Root()) return;
    backupList_.push_back(backup);
    row.SetText("item_device_name", platform::Utf8ToWide(backup.deviceName));
    row.SetText("item_backup_datetime", platform::Utf8ToWide(BackupTimeText(backup.lastBackup)));
    row.SetText("item_system_version", platform::Utf8ToWide(backup.systemVersion));
    row.SetText("item_device_model", platform::Utf8ToWide(backup.model));
    row.SetText("item_file_size", std::wstring());
    row.SetToolTip("item_device_name", platform::Utf8ToWide(backup.folder));
}

void CMainFrame::UseSelectedBackup() {
    backupPath_.clear();
    ui::List list(Ctl().FindAs<QListWidget>("itunes_list"));
    const int selected = list.SelectedIndex();
    if (selected >= 0 && selected < static_cast<int>(backupList_.size())) {
        backupPath_ = backupList_[static_cast<size_t>(selected)].folder;
        deviceName_ = list.Row(selected).Text("item_device_name");
    }
    if (backupPath_.empty()) return;
    ShowWorkPage(kPageCategories);
    ReportUsageEvent(10, FramedUsageText("Recovery iTunes"));
    ReportUsageEvent(5, FramedUsageText("Analysis Select Backup List"));
}

void CMainFrame::ChooseBackupFolder() {
    backupPath_.clear();
    auto* picker = new QFileDialog(this, QString::fromStdWString(LanguageText(L"SelectDir")));
    picker->setObjectName("FolderPicker");
    picker->setFileMode(QFileDialog::Directory);
    picker->setOption(QFileDialog::ShowDirsOnly);
    picker->setOption(QFileDialog::DontUseNativeDialog);
    if (picker->exec() == QDialog::Accepted && !picker->selectedFiles().isEmpty())
        backupPath_ = picker->selectedFiles().front().toStdString();
    picker->deleteLater();
    deviceName_.clear();
    if (backupPath_.empty()) return;

    std::string holdsBackups;
    if (IsBackupFolder(backupPath_, holdsBackups)) {
        ShowWorkPage(kPageCategories);
        ReportUsageEvent(10, FramedUsageText("Recovery Folder"));
        ReportUsageEvent(5, FramedUsageText("Analysis Choose Folder"));
        return;
    }
    CNormalWnd warning(LanguageText(L"FolderError"), "confirm");
    warning.DoModal(this);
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
    if (dataView_->StartAnalysis(backupPath_, categoryId_, subIndex_)) {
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
