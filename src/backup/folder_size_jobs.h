// Background size jobs of the backup list: one thread per row sums the row's
// folder and reports the total. The threads belong to this object, which
// cancels and joins them when it dies.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FolderSizeJobs {
public:
    // Called on the job's own thread: a window must hand it over to its UI
    // thread. Not called for a job that was cancelled or whose folder could
    // not be opened.
    using Callback = std::function<void(size_t row, int64_t bytes, const std::string& text)>;

    explicit FolderSizeJobs(Callback callback);
    ~FolderSizeJobs();
    FolderSizeJobs(const FolderSizeJobs&) = delete;
    FolderSizeJobs& operator=(const FolderSizeJobs&) = delete;

    void Start(size_t row, std::string folder);
    // Blocks until every job started so far has finished. Call it from one
    // thread at a time (the owner's).
    void Wait();
    // Asks running jobs to stop early; they report nothing. Final: jobs
    // started afterwards stop at once.
    void Cancel();

private:
    Callback callback_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::vector<std::thread> threads_;  // guarded by mutex_
};
