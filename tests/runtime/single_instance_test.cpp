/*
 * Checks that only one instance claims the single-instance socket in the runtime folder and that
 * every later start hands its command line to it. Covers a second start in the same process and in
 * a child process, a message cut to the limit, a socket left by a crash, Stop, eight starts at
 * once, places where no socket can be used, and a shared runtime folder. Inbox gathers what the
 * first instance receives through its message hook.
 */
#include "runtime/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/path_util.h"
#include "probe_process.h"
#include "run_sandbox.h"

namespace {

// Collects what the first instance receives; waits for a message without
// asserting anything about time (the bound only keeps a broken build from
// hanging the suite).
class Inbox {
public:
    // The hook may run on another thread than the waiting test, so each message is stored under
    // the mutex and wakes WaitFor.
    SingleInstance::MessageHook Hook() {
        return [this](const std::string& message) {
            const std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(message);
            arrived_.notify_all();
        };
    }
    // Returns what has arrived even when fewer than `count` came within 30 seconds, so a missing
    // message fails the comparison instead of hanging.
    std::vector<std::string> WaitFor(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return messages_.size() >= count; });
        return messages_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> messages_;
};

// The socket file is named kSingleInstanceName inside the given folder.
std::string SocketPathIn(const std::string& folder) { return platform::JoinPath(folder, kSingleInstanceName); }

TEST(SingleInstance, TheSecondStartHandsItsCommandLineToTheFirst) {
    RunSandbox sandbox;
    EXPECT_EQ(SingleInstanceFolder(), sandbox.RuntimeFolder());
    SingleInstance first;
    Inbox inbox;
    first.SetMessageHook(inbox.Hook());
    ASSERT_EQ(first.Claim("tarvenix"), InstanceClaim::kFirst);
    EXPECT_EQ(first.socketPath(), SocketPathIn(sandbox.RuntimeFolder()));

    SingleInstance second;
    EXPECT_EQ(second.Claim("tarvenix --open /backups/one"), InstanceClaim::kHandedOver);
    EXPECT_EQ(inbox.WaitFor(1), std::vector<std::string>{"tarvenix --open /backups/one"});

    // A second program, as a user would start it.
    const ProbeEnd end = RunShellProbe({"claim", "again"});
    // The child inherits the environment and so finds the same socket; its message is its program
    // path and arguments joined by blanks.
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.exitCode, kSecondInstanceExitCode);
    EXPECT_EQ(inbox.WaitFor(2).back(), std::string(TARVENIX_PROCESS_PROBE) + " claim again");
}

TEST(SingleInstance, AnOverlongCommandLineArrivesCutToTheMessageLimit) {
    RunSandbox sandbox;
    SingleInstance first;
    Inbox inbox;
    first.SetMessageHook(inbox.Hook());
    ASSERT_EQ(first.Claim("tarvenix"), InstanceClaim::kFirst);
    SingleInstance second;
    // 5000 characters are sent and only the first kInstanceMessageLimit of them arrive.
    EXPECT_EQ(second.Claim(std::string(5000, 'x')), InstanceClaim::kHandedOver);
    EXPECT_EQ(inbox.WaitFor(1), std::vector<std::string>{std::string(kInstanceMessageLimit, 'x')});
}

TEST(SingleInstance, ASocketLeftByADeadInstanceDoesNotBlockTheNextStart) {
    RunSandbox sandbox;
    const std::string path = SocketPathIn(sandbox.RuntimeFolder());
    {
        // Bound and never unlinked: what a crash leaves behind.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The file stays after close, with nothing listening on it; Claim must take it over
        // instead of handing over to nobody.
        close(fd);
    }
    SingleInstance next;
    Inbox inbox;
    next.SetMessageHook(inbox.Hook());
    ASSERT_EQ(next.Claim("tarvenix"), InstanceClaim::kFirst);
    SingleInstance second;
    EXPECT_EQ(second.Claim("tarvenix second"), InstanceClaim::kHandedOver);
    EXPECT_EQ(inbox.WaitFor(1), std::vector<std::string>{"tarvenix second"});
}

TEST(SingleInstance, StoppingFreesTheNameForTheNextRun) {
    RunSandbox sandbox;
    {
        SingleInstance first;
        ASSERT_EQ(first.Claim("tarvenix"), InstanceClaim::kFirst);
        first.Stop();
        // Stop removes the socket file, and a second Stop must do nothing harmful.
        EXPECT_FALSE(platform::PathExists(first.socketPath()));
        first.Stop();
    }
    SingleInstance later;
    EXPECT_EQ(later.Claim("tarvenix"), InstanceClaim::kFirst);
}

TEST(SingleInstance, OfSimultaneousStartsExactlyOneBecomesFirst) {
    RunSandbox sandbox;
    constexpr int kStarts = 8;
    std::vector<std::unique_ptr<SingleInstance>> instances;
    for (int i = 0; i < kStarts; ++i) instances.push_back(std::make_unique<SingleInstance>());
    std::vector<InstanceClaim> claims(kStarts);
    std::atomic<bool> go{false};
    std::vector<std::thread> starts;
    for (int i = 0; i < kStarts; ++i)
        starts.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            claims[i] = instances[i]->Claim("tarvenix " + std::to_string(i));
        });
    go = true;
    for (std::thread& start : starts) start.join();
    int first = 0, handedOver = 0;
    for (InstanceClaim claim : claims) {
        first += claim == InstanceClaim::kFirst;
        handedOver += claim == InstanceClaim::kHandedOver;
    }
    // None may end as kUnavailable: one first, seven handed over.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(handedOver, kStarts - 1);
}

TEST(SingleInstance, NoUsableSocketPlaceMeansRunningUnguarded) {
    RunSandbox sandbox;
    // A file of another kind under our name is not taken for a dead socket.
    std::ofstream(SocketPathIn(sandbox.RuntimeFolder())) << "not a socket";
    // The other file is left in place and not removed as if it were a dead socket.
    EXPECT_EQ(SingleInstance(sandbox.RuntimeFolder()).Claim("tarvenix"), InstanceClaim::kUnavailable);
    EXPECT_TRUE(platform::FileExists(SocketPathIn(sandbox.RuntimeFolder())));
    // Too long for a socket address.
    const std::string deep = sandbox.temp().Sub(std::string(120, 'd'));
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    EXPECT_EQ(SingleInstance(deep).Claim("tarvenix"), InstanceClaim::kUnavailable);
}

TEST(SingleInstance, ASharedRuntimeFolderIsNotUsed) {
    EnvOverride env;
    env.Set("XDG_RUNTIME_DIR", "/tmp");
    // A runtime folder such as /tmp, shared by all users, is not taken for the socket.
    EXPECT_NE(SingleInstanceFolder(), "/tmp");
}

}  // namespace
