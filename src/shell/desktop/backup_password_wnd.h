// The password window of an encrypted backup: what the backup needs, a masked
// field and OK/Cancel. While the keys are derived (seconds, on the worker's
// thread) a progress bar stands where the error line is; a wrong password is
// said there and asked again. The password is only ever held in SecretBytes.
#pragma once

#include <memory>
#include <string>

#include "shell/ui/ui_window.h"

class BackupKeys;
class BackupUnlockWorker;

class CBackupPasswordWnd : public ui::Window {
public:
    enum Answer : int {
        kUnlocked = 1,    // Keys() holds the backup's keys
        kCancelled = 2,   // Cancel, the close button, or the layout is missing
        kUnreadable = 3,  // the backup's keybag is missing or damaged; Problem() says what
    };
    static constexpr int kPollTimer = 1;
    static constexpr int kPollMilliseconds = 100;

    // `worker` is the caller's and outlives the window: a derivation left
    // running when the user cancels ends there.
    CBackupPasswordWnd(std::string backupFolder, BackupUnlockWorker& worker);

    // Modal over `owner` until the backup is unlocked or the user gives up.
    int DoModal(QWidget* owner);

    // After kUnlocked; null when the backup turned out not to be encrypted.
    const std::shared_ptr<const BackupKeys>& Keys() const { return keys_; }
    const std::string& Problem() const { return problem_; }
    bool Checking() const { return checking_; }

    void OnNotify(const ui::Notify& notify) override;

protected:
    void OnTimer(int id) override;
    void OnCloseRequest() override;

private:
    void ApplyTexts();
    void CheckPassword();
    void CheckEnded();
    void ShowChecking(bool checking);
    void Cancel();

    std::string backupFolder_;
    BackupUnlockWorker& worker_;
    std::shared_ptr<const BackupKeys> keys_;
    std::string problem_;
    bool checking_ = false;
};

// Asks for the password of the encrypted backup in `backupFolder` and keeps
// the keys it unlocks (KeepBackupKeys). A keybag that cannot be read is told
// in a notice. True when the backup can be read now.
bool AskBackupPassword(QWidget* owner, BackupUnlockWorker& worker, const std::string& backupFolder);
