/*
 * Tests the byte-count text, the recursive folder size, and FolderSizeJobs, which runs FolderSize
 * on threads and passes each row's result to a callback. FolderSize gives -1 for anything that is
 * not a readable folder, or when it is cancelled, and it sums file bytes without following links
 * met below the root. The job tests check that a folder that cannot be sized gives no report, and
 * that cancelling or destroying the jobs object stops further reports.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "backup/folder_size.h"
#include "backup/folder_size_jobs.h"
#include "backup/size_text.h"
#include "catalogue_fixture.h"
#include "temp_folder.h"

namespace {

using catalogue_test::WriteFile;

TEST(CatalogueSizes, SizeText) {
    const uint64_t KiB = 1024, MiB = KiB * KiB, GiB = MiB * KiB, TiB = GiB * KiB;
    struct Case {
        uint64_t bytes;
        const char* text;
    } const cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 K"},
        {1025, "2 K"},            // any remainder rounds up
        {MiB - 1, "1 M"},         // rounding up reaches 1024, which divides again
        {MiB + 1, "2 M"},
        {5 * GiB, "5 G"},
        {5 * TiB, "5120 G"},      // never more than three divisions
        {UINT64_MAX, "17179869184 G"},
    };
    // For example, 1025 / 1024 is 1 with a remainder of 1, which rounds up to 2 K; UINT64_MAX /
    // 1024^3 is just under 2^34 and rounds up to 17179869184 G.
    for (const Case& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(CatalogueSizes, FolderSizeCountsFilesAndNeverFollowsLinks) {
    TempFolder temp;
    const std::string root = temp.Sub("backup");
    mkdir(root.c_str(), 0755);
    WriteFile(root + "/Info.plist", std::string(100, 'i'));
    mkdir((root + "/ab").c_str(), 0755);
    WriteFile(root + "/ab/ab12", std::string(1000, 'x'));
    mkdir((root + "/ab/deeper").c_str(), 0755);
    WriteFile(root + "/ab/deeper/f", std::string(10, 'y'));
    mkdir((root + "/empty").c_str(), 0755);
    // Outside data reached through links is not the backup's.
    WriteFile(temp.Sub("big"), std::string(100000, 'b'));
    mkdir(temp.Sub("other").c_str(), 0755);
    WriteFile(temp.Sub("other/big"), std::string(100000, 'b'));
    ASSERT_EQ(symlink(temp.Sub("big").c_str(), (root + "/link-to-file").c_str()), 0);
    ASSERT_EQ(symlink(temp.Sub("other").c_str(), (root + "/link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink(root.c_str(), (root + "/ab/loop").c_str()), 0);

    // The total is 100 + 1000 + 10 = 1110 for Info.plist, ab12 and deeper/f. The empty folder adds
    // nothing, and the file link, the folder link and the loop back to root all add nothing
    // either; the loop must not keep the walk going for ever.
    EXPECT_EQ(FolderSize(root), 1110);
    // The folder itself may be a link.
    ASSERT_EQ(symlink(root.c_str(), temp.Sub("linked-backup").c_str()), 0);
    // A link given as the root itself is followed, unlike the links met inside it.
    EXPECT_EQ(FolderSize(temp.Sub("linked-backup")), 1110);
    EXPECT_EQ(FolderSize(temp.Sub("missing")), -1);
    EXPECT_EQ(FolderSize(temp.Sub("big")), -1);  // a file is no folder

    std::atomic<bool> cancel{true};
    // With the flag already set before the walk starts, the result is -1 and not a partial count.
    EXPECT_EQ(FolderSize(root, &cancel), -1);
}

TEST(CatalogueSizes, FolderSizeSkipsWhatItCannotRead) {
    // Root ignores mode bits, so it would read the locked folder and the sum would be 507.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    TempFolder temp;
    WriteFile(temp.Sub("seen"), std::string(7, 's'));
    mkdir(temp.Sub("locked").c_str(), 0755);
    WriteFile(temp.Sub("locked/hidden"), std::string(500, 'h'));
    // Mode 0 makes "locked" unreadable, so its 500 bytes are skipped while the walk still counts
    // "seen".
    chmod(temp.Sub("locked").c_str(), 0);
    EXPECT_EQ(FolderSize(temp.path()), 7);
}

TEST(CatalogueSizes, FolderSizeHandlesDeepTrees) {
    TempFolder temp;
    std::string path = temp.path();
    // 200 nested folders check that the walk copes with depth and still finds the single 5-byte
    // leaf.
    for (int depth = 0; depth < 200; ++depth) {
        path += "/d";
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
    WriteFile(path + "/leaf", "12345");
    EXPECT_EQ(FolderSize(temp.path()), 5);
}

TEST(CatalogueSizes, JobsReportEveryRowAndSkipMissingFolders) {
    TempFolder temp;
    std::vector<std::string> folders;
    for (int i = 0; i < 6; ++i) {
        folders.push_back(temp.Sub("f" + std::to_string(i)));
        mkdir(folders.back().c_str(), 0755);
        // Folder i holds 1024*i+1 bytes, so every row has its own size and its text crosses a
        // rounding step; for example, row 1 is 1025 bytes, shown as "2 K".
        WriteFile(folders.back() + "/data", std::string(static_cast<size_t>(1024 * i + 1), 'd'));
    }
    std::mutex mutex;
    // Seven slots start at -1; slot 6 should keep that value because the missing folder gives no
    // report.
    std::vector<std::pair<int64_t, std::string>> reports(7, {-1, ""});
    int calls = 0;
    {
        FolderSizeJobs jobs([&](size_t row, int64_t bytes, const std::string& text) {
            // The callback can run on several job threads at once, so the shared vector and
            // counter are guarded.
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            reports.at(row) = {bytes, text};
        });
        for (size_t row = 0; row < folders.size(); ++row) jobs.Start(row, folders[row]);
        jobs.Start(6, temp.Sub("missing"));
        // Wait returns once every started job has reported, so the counts below are final.
        jobs.Wait();
    }
    EXPECT_EQ(calls, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(reports[i].first, 1024 * i + 1) << i;
        EXPECT_EQ(reports[i].second, SizeText(static_cast<uint64_t>(1024 * i + 1))) << i;
    }
    EXPECT_EQ(reports[6].first, -1);
}

TEST(CatalogueSizes, JobsCancelledByTheirOwnerReportNothing) {
    TempFolder temp;
    WriteFile(temp.Sub("data"), "abc");
    std::atomic<int> calls{0};
    {
        FolderSizeJobs jobs([&](size_t, int64_t, const std::string&) { ++calls; });
        // Cancel comes before Start, so even jobs started afterwards must report nothing.
        jobs.Cancel();
        for (size_t row = 0; row < 4; ++row) jobs.Start(row, temp.path());
    }  // the destructor joins every thread
    EXPECT_EQ(calls.load(), 0);

    // Destroyed while running: no wait needed, nothing left behind.
    std::atomic<int> late{0};
    {
        FolderSizeJobs jobs([&](size_t, int64_t, const std::string&) { ++late; });
        for (size_t row = 0; row < 4; ++row) jobs.Start(row, temp.path());
    }
    // Reports can arrive before destruction stops the jobs, so any count from zero to four is
    // accepted; the test only needs the destructor to return without a call to Wait.
    EXPECT_LE(late.load(), 4);
}

}  // namespace
