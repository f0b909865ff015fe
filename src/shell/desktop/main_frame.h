// The main window: the single top-level window and the controller of the
// user's way through the program: pick a source (a connected device, a backup
// on this machine or a folder), pick a category, watch the analysis and reach
// the results, which the data view inside it shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/desktop/main_window_messages.h"
#include "backup/backup_info.h"
#include "model/empty_result.h"
#include "shell/ui/ui_menu.h"
#include "shell/ui/ui_window.h"

class BackupUnlockWorker;
class CHistoryRecUI;
class FolderSizeJobs;

// Messages of the main window beside the analysis run's two.
constexpr int kMsgDownloadProgress = kWmApp + 0x117;
constexpr int kMsgBackupStatus = kWmApp + 0x16E;
constexpr int kMsgTitleMenu = kWmApp + 0x16F;
// The backup named on the command line is encrypted: its password is asked
// once the window shows.
constexpr int kMsgUnlockNamedBackup = kWmApp + 0x171;

// One-shot timers of the main window.
enum MainFrameTimer : int {
    kTimerUpdatePrompt = 1006,
    kTimerUpdateNotice = 1009,
    kTimerConnected = 1010,
    kTimerBackupPathChanged = 1011,
    kTimerBackupWatchdog = 1012,
};

// The work pages, by the index the page messages carry.
enum MainFramePage : int {
    kPageProgress = 0,
    kPageSelectUser = 1,
    kPageResults = 2,
    kPageCategories = 3,
    kPageEmpty = 4,
};

class CMainFrame : public ui::Window {
public:
    struct Options {
        std::string appFolder;     // holds the configuration and the skin
        std::string backupFolder;  // listed first and selected when set
    };

    explicit CMainFrame(Options options);
    ~CMainFrame() override;

    // The window start-up: builds the layout, applies the texts, finds the
    // backup root and scans the backups. False when the layout is missing.
    bool Init();

    // State the window's behaviour is judged by.
    int PageIndex() const { return pageIndex_; }
    int Stage() const { return stage_; }
    int CategoryId() const { return categoryId_; }
    int LanguageIndex() const { return languageIndex_; }
    const std::string& BackupPath() const { return backupPath_; }
    const std::string& BackupRoot() const { return backupRoot_; }
    const std::vector<BackupInfo>& BackupList() const { return backupList_; }
    CHistoryRecUI* DataView() const { return dataView_; }
    // The target the data view's messages go to by default.
    MainWindowSink* FrameMessageTarget() const;
    ui::Menu& SystemMenu() { return systemMenu_; }
    ui::Menu& TitleMenu() { return titleMenu_; }

    void OnNotify(const ui::Notify& notify) override;
    // The empty result page, saying why it is empty.
    void ShowNothingFound(const EmptyResult& why);
    // Index 0 "CN", 1 "EN".
    void SwitchLanguage(int index);
    void ApplyTexts();

protected:
    void HandleMessage(int message, intptr_t wParam, intptr_t lParam) override;
    void OnTimer(int id) override;
    void OnCloseRequest() override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnClick(const ui::Notify& notify);
    void OnMenu(const std::string& name);
    void OnSelectChanged(const ui::Notify& notify);

    // Sources and categories.
    void ScanBackupCatalogue();
    // Lists `backup` unless a row already names its folder; the row's index
    // either way, -1 when the row layout is missing.
    int AddBackupRow(const BackupInfo& backup);
    // The backup the categories and results are of.
    void OpenBackup(const BackupInfo& backup);
    void UseSelectedBackup();
    void ChooseBackupFolder();
    // Before `folder` is read: an encrypted backup whose keys are not kept
    // asks for its password. False when it stays locked. Keys are kept for
    // one backup at a time: those of another backup are dropped here.
    bool UnlockBackup(const std::string& folder);
    // The backup list again, nothing open.
    void ReturnToBackupList();
    void ChooseCategory(QWidget* button, const std::string& name);
    // The picture a category button's layout names for it; empty when none.
    std::string CategoryPicture(const std::string& button) const;
    void ShowStageTexts(int stage);
    // The two stage markers and the percentage as a new stage 1 shows them.
    void ShowStageMarkers(bool scanning);
    void StartAnalysis();
    void ShowWorkPage(int page);
    void ShowStartScreen();
    // The caption's "where am I": the open backup and, past the category
    // page, the category; nothing on the start screen.
    void ShowWhereAmI();
    // An analysis or a backup runs: closing the window would break it off.
    bool WorkRunning() const;
    // Stage 0 and the category page: where a run that cannot go on ends.
    void ReturnToCategories();
    void StopPrompt();

    // Menus, links and settings.
    void BuildMenus();
    void ApplyMenuTexts();
    void QuitPrompt();
    void ChangeBackupRoot();
    void OpenSystemBackupFolder();
    void OpenConfiguredLink(const std::wstring& key);
    void OpenCustomerService();
    // Whether the software configuration gives `key` an address.
    bool LinkConfigured(const std::wstring& key) const;
    // The address customer service opens; empty when there is none to offer
    // (a messenger number only serves the Chinese interface).
    std::string CustomerServiceLink() const;
    // Controls and menu items that lead somewhere only when their service
    // exists: shown or hidden, and the language items' check mark.
    void ApplyLinkStates();
    void ApplyMenuStates();
    void ApplyCategoryLabel();
    void ApplyEmptyPageText();

    // Steps that later work fills in: each is the one place it plugs into.
    void StartDeviceConnection(bool quiet);
    void StartFullBackup();
    void StartBackupFolderQuery();
    void ShowUpdateNotice();

    Options options_;
    std::string backupRoot_;
    std::string previousBackupRoot_;
    std::string backupPath_;
    std::string deviceBackupDir_;
    std::wstring deviceName_;
    std::wstring backupDate_;
    int categoryId_ = 0;
    std::wstring categoryName_;
    int subIndex_ = 0;
    int pageIndex_ = kPageCategories;
    int stage_ = 0;
    int backupReady_ = 0;
    int languageIndex_ = 0;
    EmptyResult emptyResult_;  // why the empty page shows no record
    bool downloadToBar_ = false;
    bool catalogueScanned_ = false;
    bool abandonedAnalysis_ = false;  // the user stopped it: its page message is dropped
    std::vector<BackupInfo> backupList_;
    std::unique_ptr<FolderSizeJobs> sizeJobs_;
    std::unique_ptr<BackupUnlockWorker> unlockWorker_;
    std::string unlockedBackup_;  // the backup whose keys are kept
    ui::Menu systemMenu_;
    ui::Menu titleMenu_;
    CHistoryRecUI* dataView_ = nullptr;
    std::vector<QWidget*> pages_;
    ui::ControlFactory factory_;
    class FrameSink;
    std::unique_ptr<FrameSink> sink_;  // the data view's message target
};
