// The run's private scratch folder: made private, and removed by a later
// start once the run that made it is gone, however it ended.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "env_override.h"
#include "platform/path_util.h"
#include "platform/run_scratch.h"
#include "temp_folder.h"

namespace {

// A child process that makes its scratch folder with a file in it, writes
// the folder's path to `report`, and then either ends at once without the
// exit handlers (a crash) or waits to be killed (a live run).
pid_t ChildWithScratch(int report, bool stayAlive) {
    const pid_t child = fork();
    if (child != 0) return child;
    const std::string folder = platform::RunScratchFolder();
    std::ofstream(platform::JoinPath(folder, "decrypted.db")) << "evidence";
    const std::string line = folder + "\n";
    if (write(report, line.data(), line.size()) < 0) _exit(2);
    if (stayAlive) pause();
    _exit(0);
}

std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

TEST(RunScratch, ALaterStartSweepsTheFoldersOfEndedRunsOnly) {
    TempFolder tmp;
    EnvOverride env;
    env.Set("TMPDIR", tmp.path());
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);

    const pid_t crashed = ChildWithScratch(pipes[1], false);
    const std::string crashedFolder = ReadLine(pipes[0]);
    waitpid(crashed, nullptr, 0);
    const pid_t alive = ChildWithScratch(pipes[1], true);
    const std::string aliveFolder = ReadLine(pipes[0]);
    close(pipes[0]);
    close(pipes[1]);

    ASSERT_FALSE(crashedFolder.empty());
    ASSERT_FALSE(aliveFolder.empty());
    struct stat info {};
    ASSERT_EQ(stat(aliveFolder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(platform::PathExists(crashedFolder)) << "a crash runs no exit handler";

    const std::string own = platform::RunScratchFolder();
    EXPECT_EQ(platform::SweepStaleRunScratch(), 1);
    EXPECT_FALSE(platform::PathExists(crashedFolder));
    EXPECT_TRUE(platform::PathExists(aliveFolder)) << "a live run's folder was swept";
    EXPECT_TRUE(platform::PathExists(own));

    kill(alive, SIGKILL);
    waitpid(alive, nullptr, 0);
    EXPECT_EQ(platform::SweepStaleRunScratch(), 1);
    EXPECT_FALSE(platform::PathExists(aliveFolder));

    platform::RemoveRunScratch();
    EXPECT_FALSE(platform::PathExists(own));
}

}  // namespace
