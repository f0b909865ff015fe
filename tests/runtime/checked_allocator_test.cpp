#include "runtime/checked_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/path_util.h"
#include "probe_process.h"
#include "run_sandbox.h"
#include "config/language_text.h"
#include "runtime/memory_watch.h"

namespace {

using Lines = std::vector<std::string>;

unsigned char* BlockOf(void* data) { return static_cast<unsigned char*>(data) - kCheckedBlockHeaderBytes; }

TEST(CheckedAllocator, BlockCarriesMarkerTagSizeAndGuard) {
    CheckedAllocator allocator;
    void* data = allocator.Allocate(5, 0x1234);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 8, 0u);
    const unsigned char* block = BlockOf(data);
    uint16_t tag = 0;
    uint32_t size = 0;
    std::memcpy(&tag, block + 2, 2);
    std::memcpy(&size, block + 4, 4);
    EXPECT_EQ(block[0], 'C');
    EXPECT_EQ(block[1], 'K');
    EXPECT_EQ(tag, 0x1234);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(block[kCheckedBlockHeaderBytes + 5], 'K');

    void* other = allocator.Allocate(11, 2);
    EXPECT_EQ(allocator.bytesHeld(), 16u);
    EXPECT_EQ(allocator.blocksHeld(), 2u);
    allocator.Release(data);
    allocator.Release(nullptr);
    EXPECT_EQ(allocator.bytesHeld(), 11u);
    EXPECT_EQ(allocator.blocksHeld(), 1u);
    EXPECT_EQ(allocator.bytesHandedOut(), 16u);
    allocator.Release(other);
}

TEST(CheckedAllocator, AuditReportsEachDamagedTagOnceAndFreesEverything) {
    RunSandbox sandbox;
    CheckedAllocator allocator;
    std::vector<unsigned char*> overrun;
    for (int i = 0; i < 3; ++i) overrun.push_back(static_cast<unsigned char*>(allocator.Allocate(4, 7)));
    auto* underrun = static_cast<unsigned char*>(allocator.Allocate(4, 8));
    auto* underrunToo = static_cast<unsigned char*>(allocator.Allocate(4, 9));
    allocator.Allocate(4, 10);  // intact
    for (unsigned char* data : overrun) data[4] = 0;  // one byte past the end
    underrun[-8] = 'X';                               // the start marker
    std::memset(underrunToo - 8, 0, 8);               // the whole header, size included

    allocator.Audit();
    EXPECT_EQ(allocator.blocksHeld(), 0u);
    EXPECT_EQ(allocator.bytesHeld(), 0u);
    Lines reports = sandbox.RunFileLines("log.txt");
    std::sort(reports.begin(), reports.end());  // blocks are audited in no set order
    EXPECT_EQ(reports, (Lines{"event 16: Mem begin err: 999  ", "event 17: Mem end err: 7  "}));

    // Once per tag for the allocator's whole life.
    static_cast<unsigned char*>(allocator.Allocate(2, 7))[2] = 0;
    allocator.Audit();
    EXPECT_EQ(sandbox.RunFileLines("log.txt").size(), 2u);
}

TEST(CheckedAllocator, ReleaseChecksTheBlockAndRefusesForeignAddresses) {
    RunSandbox sandbox;
    CheckedAllocator allocator;
    auto* data = static_cast<unsigned char*>(allocator.Allocate(3, 21));
    data[3] = '!';
    allocator.Release(data);
    EXPECT_EQ(sandbox.RunFileLines("log.txt"), Lines{"event 17: Mem end err: 21  "});

    int local = 0;
    allocator.Release(&local);  // never handed out: reported, not freed
    allocator.Release(data);    // released twice
    EXPECT_EQ(sandbox.RunFileLines("log.txt"),
              (Lines{"event 17: Mem end err: 21  ", "event 16: Mem begin err: 999  "}));
}

TEST(CheckedAllocator, FailureTextAddsTheSixtyFourBitHintOnlyWhenItApplies) {
    const uint64_t over = 1153433601;
    const std::wstring failed = LanguageText(L"AllocMemFailed") + L": ";
    const std::wstring hint = L"\n" + LanguageText(L"NeedUseOs64");
    EXPECT_EQ(AllocFailureText(1024, over, "6.1.64"), failed + L"1.00(KB)");
    EXPECT_EQ(AllocFailureText(1024, 1153433600, "4.19.32"), failed + L"1.00(KB)");
    EXPECT_EQ(AllocFailureText(0, over, "4.19.32"), failed + L"0(B)" + hint);
}

TEST(CheckedAllocator, ASizeOfZeroEndsTheProcessThroughTheFatalExit) {
    RunSandbox sandbox;
    const std::string errors = sandbox.temp().Sub("stderr.txt");
    const ProbeEnd end = RunShellProbe({"alloc-zero"}, errors);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.exitCode, 1);
    std::string notice;
    ASSERT_TRUE(platform::ReadWholeFile(errors, notice));
    EXPECT_EQ(notice, ": 0(B)\n");
    EXPECT_EQ(sandbox.RunFileLines("log.txt"), Lines{"event 1: Exception: Alloc mem failed!"});
    EXPECT_EQ(sandbox.RunFileLines("RunInfo.txt").size(), 1u);
}

TEST(MemoryWatch, ReportsTheFiguresWhenTheyChanged) {
    RunSandbox sandbox;
    CheckedAllocator allocator;
    MemoryWatch watch(allocator, std::chrono::hours(1));
    watch.Start();
    void* data = allocator.Allocate(100, 1);
    watch.ReportNow();
    watch.ReportNow();  // nothing changed: nothing reported
    allocator.Release(data);
    watch.ReportNow();
    watch.Stop();  // returns although the period is an hour
    watch.Stop();
    EXPECT_EQ(sandbox.RunFileLines("log.txt"), (Lines{"event 19: Mem held: 100  Blocks: 1", "event 20: Mem total: 100",
                                                      "event 19: Mem held: 0  Blocks: 0"}));
}

}  // namespace
