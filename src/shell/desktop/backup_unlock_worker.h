// Derives the keys of an encrypted backup from its password on a thread of
// its own: the derivation takes seconds, and the window stays responsive
// meanwhile. One derivation at a time; one the user walked away from runs to
// its end and its keys are dropped.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "backup/backup_keys.h"
#include "backup/secret_bytes.h"

class BackupUnlockWorker {
public:
    BackupUnlockWorker() = default;
    ~BackupUnlockWorker();  // waits for a running derivation
    BackupUnlockWorker(const BackupUnlockWorker&) = delete;
    BackupUnlockWorker& operator=(const BackupUnlockWorker&) = delete;

    // Starts unlocking the backup in `backupFolder` with `password`, which
    // the worker takes over and wipes once derived. A derivation still
    // running is waited for first.
    void Start(const std::string& backupFolder, SecretBytes password);
    // True from Start until that derivation has ended.
    bool Running() const { return running_.load(); }
    // 0 to 100 while it runs.
    int Percent() const { return percent_.load(); }
    // The outcome once it is not Running(); its keys are handed out once.
    UnlockResult TakeResult();
    // The outcome is not wanted any more: its keys go as soon as it ends.
    void Abandon();
    void Wait();

private:
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<int> percent_{0};
    std::mutex mutex_;
    bool abandoned_ = false;  // under mutex_
    UnlockResult result_;     // under mutex_
};
