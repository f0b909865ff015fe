// Items made on one thread must reach the other complete and in order, also
// when the maker runs far ahead of the taker; a failure on the taker's side
// must come back to the maker instead of ending the program.
#include "extract/batch_pipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(BatchPipeline, EveryItemArrivesOnceInOrder) {
    // Counts around a batch and around the queue's bound.
    for (const int count : {0, 1, 1023, 1024, 1025, 20000}) {
        SCOPED_TRACE(count);
        std::vector<int> taken;
        std::thread::id takerThread;
        BatchPipeline<std::unique_ptr<int>> pipeline([&](std::unique_ptr<int>& item) {
            takerThread = std::this_thread::get_id();
            taken.push_back(*item);
            // A slow taker: the maker has to wait for room.
            if (*item % 4096 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        for (int i = 0; i < count; ++i) pipeline.Push(std::make_unique<int>(i));
        pipeline.Finish();
        ASSERT_EQ(taken.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(taken[static_cast<size_t>(i)], i);
        }
        if (count > 0) {
            EXPECT_NE(takerThread, std::this_thread::get_id());
        }
    }
}

TEST(BatchPipeline, AFailureWhileTakingReachesTheMaker) {
    int taken = 0;
    BatchPipeline<int> pipeline([&](int& item) {
        if (item == 1500) throw std::runtime_error("bad item");
        ++taken;
    });
    // The maker is never stopped: items after the failure are dropped.
    for (int i = 0; i < 50000; ++i) pipeline.Push(i);
    EXPECT_THROW(pipeline.Finish(), std::runtime_error);
    EXPECT_EQ(taken, 1500);
    EXPECT_NO_THROW(pipeline.Finish());  // once reported, it is over
}

}  // namespace
