#include "backup/folder_size_jobs.h"

#include "backup/folder_size.h"
#include "backup/size_text.h"

#include <system_error>

FolderSizeJobs::FolderSizeJobs(Callback callback) : callback_(std::move(callback)) {}

FolderSizeJobs::~FolderSizeJobs() {
    Cancel();
    Wait();
}

void FolderSizeJobs::Start(size_t row, std::string folder) {
    auto job = [this, row, folder = std::move(folder)] {
        const int64_t bytes = FolderSize(folder, &cancel_);
        if (bytes < 0 || cancel_.load()) return;
        if (callback_) callback_(row, bytes, SizeText(static_cast<uint64_t>(bytes)));
    };
    {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            threads_.emplace_back(job);
            return;
        } catch (const std::system_error&) {
            // Out of threads: the size is still wanted, so work it out here.
        }
    }
    job();
}

void FolderSizeJobs::Wait() {
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running.swap(threads_);
    }
    for (std::thread& thread : running)
        if (thread.joinable()) thread.join();
}

void FolderSizeJobs::Cancel() { cancel_.store(true); }
