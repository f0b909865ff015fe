/*
 * Reports the checked allocator's held bytes, held blocks and total bytes handed out as usage
 * events 19 and 20. Start launches a thread that runs Run, which waits one period on the condition
 * variable and then calls ReportNow, until Stop sets stopping_ and wakes it. ReportNow compares
 * the figures with the last ones it reported and sends only the events whose figures changed.
 * mutex_ guards the stop flag and the thread handle, and reportMutex_ guards the last reported
 * figures, so ReportNow may also be called from other threads.
 */
#include "runtime/memory_watch.h"

#include <string>

#include "runtime/checked_allocator.h"
#include "runtime/usage_event.h"

MemoryWatch::MemoryWatch(CheckedAllocator& allocator, std::chrono::milliseconds period)
    : allocator_(allocator), period_(period) {}

MemoryWatch::~MemoryWatch() { Stop(); }

void MemoryWatch::Start() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A second Start while the thread runs does nothing; after Stop has joined the thread, Start
    // can launch it again.
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread(&MemoryWatch::Run, this);
}

void MemoryWatch::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The flag is set under the mutex so the waiting thread cannot miss it between testing its
        // predicate and going to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void MemoryWatch::ReportNow() {
    const uint64_t held = allocator_.bytesHeld();
    const size_t blocks = allocator_.blocksHeld();
    const uint64_t handedOut = allocator_.bytesHandedOut();
    bool heldChanged = false, totalChanged = false;
    {
        const std::lock_guard<std::mutex> lock(reportMutex_);
        // The first report always sends both events because reported_ is still false.
        heldChanged = !reported_ || held != lastHeld_ || blocks != lastBlocks_;
        totalChanged = !reported_ || handedOut != lastHandedOut_;
        reported_ = true;
        lastHeld_ = held;
        lastBlocks_ = blocks;
        lastHandedOut_ = handedOut;
    }
    if (heldChanged)
        ReportUsageEvent(19, "Mem held: " + std::to_string(held) + "  Blocks: " + std::to_string(blocks));
    if (totalChanged) ReportUsageEvent(20, "Mem total: " + std::to_string(handedOut));
}

void MemoryWatch::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for returns false only when the period ran out with stopping_ still false; a Stop, even
    // one that wakes the thread early, ends the loop.
    while (!wake_.wait_for(lock, period_, [this] { return stopping_; })) {
        // The lock is released while reporting so Stop can set its flag without waiting for a
        // report.
        lock.unlock();
        ReportNow();
        lock.lock();
    }
}
