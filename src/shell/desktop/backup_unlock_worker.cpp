#include "shell/desktop/backup_unlock_worker.h"

#include <utility>

BackupUnlockWorker::~BackupUnlockWorker() { Wait(); }

void BackupUnlockWorker::Start(const std::string& backupFolder, SecretBytes password) {
    Wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = false;
        result_ = UnlockResult{};
    }
    percent_.store(0);
    running_.store(true);
    thread_ = std::thread([this, backupFolder, password = std::move(password)]() mutable {
        UnlockResult result =
            BackupKeys::Unlock(backupFolder, password, [this](int percent) { percent_.store(percent); });
        password.Wipe();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // An abandoned outcome dies with this scope, and its keys with it.
            if (!abandoned_) result_ = std::move(result);
        }
        running_.store(false);
    });
}

UnlockResult BackupUnlockWorker::TakeResult() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(result_, UnlockResult{});
}

void BackupUnlockWorker::Abandon() {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
    result_ = UnlockResult{};
}

void BackupUnlockWorker::Wait() {
    if (thread_.joinable()) thread_.join();
}
