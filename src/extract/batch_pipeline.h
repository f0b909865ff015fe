// Two halves of one pass on two processors: what the calling thread makes
// (rows read and decoded into records) is handed, in order and a batch at a
// time, to a second thread that takes it in (places the records). Reading a
// large store and placing its records each take about half of the pass.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

template <class Item>
class BatchPipeline {
public:
    // `take` runs on the second thread, once an item, in the order pushed.
    explicit BatchPipeline(std::function<void(Item&)> take)
        : take_(std::move(take)), worker_([this] { Work(); }) {}
    BatchPipeline(const BatchPipeline&) = delete;
    BatchPipeline& operator=(const BatchPipeline&) = delete;
    ~BatchPipeline() {
        try {
            Finish();
        } catch (...) {
            // Finish rethrows what `take` threw; a destructor can only drop it.
        }
    }

    void Push(Item item) {
        filling_.push_back(std::move(item));
        if (filling_.size() >= kBatchItems) HandOver();
    }

    // Hands over what is left and waits until every item is taken. Rethrows
    // what `take` threw (the items after it are dropped).
    void Finish() {
        if (!worker_.joinable()) return;
        HandOver();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        worker_.join();
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    static constexpr size_t kBatchItems = 1024;
    // Batches waiting at most: the maker waits rather than holding a whole
    // store of records that the taker has not reached.
    static constexpr size_t kQueuedBatches = 8;

    void HandOver() {
        if (filling_.empty()) return;
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return queue_.size() < kQueuedBatches || stopped_; });
        if (stopped_) {
            filling_.clear();
            return;
        }
        queue_.push_back(std::move(filling_));
        filling_.clear();  // moved from: valid, but of no known size
        filling_.reserve(kBatchItems);
        lock.unlock();
        changed_.notify_all();
    }

    void Work() {
        for (;;) {
            std::vector<Item> batch;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] { return !queue_.empty() || closed_; });
                if (queue_.empty()) return;
                batch = std::move(queue_.front());
                queue_.pop_front();
            }
            changed_.notify_all();
            try {
                for (Item& item : batch) take_(item);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex_);
                failure_ = std::current_exception();
                stopped_ = true;
                queue_.clear();
                changed_.notify_all();
                return;
            }
        }
    }

    std::function<void(Item&)> take_;
    std::vector<Item> filling_;  // the maker's batch, not yet handed over

    std::mutex mutex_;
    std::condition_variable changed_;  // the queue changed, or it closed
    std::deque<std::vector<Item>> queue_;
    bool closed_ = false;   // nothing more comes
    bool stopped_ = false;  // `take` threw: nothing more is taken
    std::exception_ptr failure_;

    std::thread worker_;  // last: starts once everything above is made
};
