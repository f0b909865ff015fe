// One running instance per user. The first instance listens on a Unix-domain
// socket in the user's runtime folder; a later start connects, hands over its
// command line and ends (exit code 1), and the first brings its window to the
// front. A socket file left behind by a crashed instance is taken over, and
// two starts at the same moment are serialised by a lock file beside it.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>

enum class InstanceClaim {
    kFirst,        // we listen; the caller goes on starting
    kHandedOver,   // another instance runs and has our command line
    kUnavailable,  // no socket could be set up; the caller runs unguarded
};

constexpr char kSingleInstanceName[] = "TARVENIX-FB59BE36-5C30-4866-BB89-5E74D3D23378";
constexpr int kSecondInstanceExitCode = 1;
constexpr size_t kInstanceMessageLimit = 2048;

// The runtime folder when it is private to the user (XDG_RUNTIME_DIR), else
// our private scratch folder: in a shared folder another user could take the
// name first.
std::string SingleInstanceFolder();

// The arguments joined by blanks: what a second start hands over.
std::string JoinCommandLine(int argc, const char* const* argv);

class SingleInstance {
public:
    using MessageHook = std::function<void(const std::string& message)>;

    explicit SingleInstance(std::string folder = SingleInstanceFolder());
    ~SingleInstance();  // Stop()
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Becomes the first instance (server thread running) or hands
    // `commandLine` (cut to 2048 bytes) to the running one. `beforeHandOver`
    // runs once another instance has answered and before it is told anything,
    // so the user reads our notice before the first window comes forward.
    InstanceClaim Claim(const std::string& commandLine, const std::function<void()>& beforeHandOver = {});

    // Called on the server thread with each non-empty message a later start
    // sends; the window layer brings the main window to the front here.
    void SetMessageHook(MessageHook hook);

    // Ends the server thread and removes our socket file; safe to call twice.
    void Stop();

    const std::string& socketPath() const { return socketPath_; }

private:
    InstanceClaim ClaimLocked(const std::string& commandLine, const std::function<void()>& beforeHandOver);
    bool StartServer(int listenFd);
    void Serve();
    std::string ReadMessage(int client);

    std::string folder_;
    std::string socketPath_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    unsigned long socketInode_ = 0;
    std::thread server_;
    std::mutex hookMutex_;
    MessageHook hook_;
};
