// The memory watch: a thread that reports the checked allocator's figures as
// usage events, 19 "Mem held: <bytes>  Blocks: <count>" and 20 "Mem total:
// <bytes handed out since the start>", each time they changed since the last
// report. A quiet allocator costs one wake-up per period.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CheckedAllocator;

class MemoryWatch {
public:
    explicit MemoryWatch(CheckedAllocator& allocator, std::chrono::milliseconds period = std::chrono::seconds(60));
    ~MemoryWatch();  // stops the thread
    MemoryWatch(const MemoryWatch&) = delete;
    MemoryWatch& operator=(const MemoryWatch&) = delete;

    void Start();
    // Wakes the thread and waits for it; safe to call twice.
    void Stop();
    // One report, as the thread makes it each period.
    void ReportNow();

private:
    void Run();

    CheckedAllocator& allocator_;
    const std::chrono::milliseconds period_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
    // Figures of the last report; guarded by reportMutex_.
    std::mutex reportMutex_;
    bool reported_ = false;
    uint64_t lastHeld_ = 0;
    size_t lastBlocks_ = 0;
    uint64_t lastHandedOut_ = 0;
};
