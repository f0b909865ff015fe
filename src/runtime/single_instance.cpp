/*
 * Keeps one instance per user with a Unix-domain socket. Claim takes a lock file and then
 * ClaimLocked either connects to a listening instance, sends it the command line and returns
 * kHandedOver, or binds and listens itself, starting the Serve thread and returning kFirst. Serve
 * polls the listening socket and a stop pipe, reads each message through ReadMessage and passes it
 * to the hook set by SetMessageHook. Stop writes to the pipe, joins the thread and removes the
 * socket file if it is still the one bound. A stale socket is unlinked and the bind retried.
 */
#include "runtime/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/known_folders.h"
#include "platform/path_util.h"

namespace {

// How long a second start waits for the first to take its message, and how
// long the first waits for a message to arrive once connected.
constexpr int kHandOverWaitMs = 1000;
// Each retry follows a bind that failed with EADDRINUSE; after three of them Claim gives
// kUnavailable.
constexpr int kClaimAttempts = 3;

// Owns one descriptor and closes it on scope exit; release() hands it off without closing.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool IsPrivateFolder(const std::string& folder) {
    struct stat info;
    // lstat does not follow a symlink, so the folder must be a real directory owned by the user,
    // with no group or other write bit.
    return !folder.empty() && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must fit in sun_path; a longer path makes the claim
    // kUnavailable.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits until the peer closes its side (it has read our message) or the time
// is up.
void AwaitPeerClose(int fd) {
    pollfd entry = {fd, POLLIN, 0};
    char ignored[64];
    while (poll(&entry, 1, kHandOverWaitMs) > 0) {
        const ssize_t got = recv(fd, ignored, sizeof ignored, 0);
        // A return of 0 means the first instance closed the connection after reading; an error
        // ends the wait too.
        if (got <= 0) return;
    }
}

void SendAll(int fd, const std::string& message) {
    size_t sent = 0;
    while (sent < message.size()) {
        // MSG_NOSIGNAL turns a peer that closed early into an error return instead of SIGPIPE; an
        // error ends the send with the message only partly sent.
        const ssize_t count = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) return;
        sent += static_cast<size_t>(count);
    }
}

}  // namespace

std::string SingleInstanceFolder() {
    const std::string runtime = platform::RuntimeFolder();
    return IsPrivateFolder(runtime) ? runtime : platform::ScratchFolder();
}

std::string JoinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ' ';
        line += argv[i];
    }
    return line;
}

SingleInstance::SingleInstance(std::string folder)
    : folder_(std::move(folder)), socketPath_(platform::JoinPath(folder_, kSingleInstanceName)) {}

SingleInstance::~SingleInstance() { Stop(); }

void SingleInstance::SetMessageHook(MessageHook hook) {
    const std::lock_guard<std::mutex> lock(hookMutex_);
    hook_ = std::move(hook);
}

InstanceClaim SingleInstance::Claim(const std::string& commandLine, const std::function<void()>& beforeHandOver) {
    // A second Claim on a listening instance keeps it the first.
    if (listenFd_ >= 0) return InstanceClaim::kFirst;
    if (folder_.empty()) return InstanceClaim::kUnavailable;
    // Held from the first connect to listen(): a start that finds no listener
    // cannot unlink the socket another start has just bound.
    const std::string lockPath = socketPath_ + ".lock";
    FileDescriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // When the lock file cannot be opened the claim goes on without it; the lock is released when
    // `lock` closes on return, after listen() has run.
    if (lock.get() >= 0) {
        while (flock(lock.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    return ClaimLocked(commandLine, beforeHandOver);
}

InstanceClaim SingleInstance::ClaimLocked(const std::string& commandLine,
                                          const std::function<void()>& beforeHandOver) {
    sockaddr_un address;
    if (!FillAddress(socketPath_, address)) return InstanceClaim::kUnavailable;
    const auto* socketAddress = reinterpret_cast<const sockaddr*>(&address);

    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        FileDescriptor client(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (client.get() < 0) return InstanceClaim::kUnavailable;
        if (connect(client.get(), socketAddress, sizeof address) == 0) {
            // The callback runs before the command line is sent, so the first instance gets
            // nothing until it has finished.
            if (beforeHandOver) beforeHandOver();
            SendAll(client.get(), commandLine.substr(0, kInstanceMessageLimit));
            // Closing the write side ends the message: the reader's recv returns 0 and ReadMessage
            // stops at once.
            shutdown(client.get(), SHUT_WR);
            AwaitPeerClose(client.get());
            return InstanceClaim::kHandedOver;
        }
        if (errno == ECONNREFUSED) {
            // Nobody listens: the file was left by an instance that died.
            // Only a socket is removed; anything else under our name is not ours.
            struct stat info;
            if (lstat(socketPath_.c_str(), &info) == 0 && !S_ISSOCK(info.st_mode)) return InstanceClaim::kUnavailable;
            unlink(socketPath_.c_str());
        } else if (errno != ENOENT) {
            return InstanceClaim::kUnavailable;
        }

        FileDescriptor server(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (server.get() < 0) return InstanceClaim::kUnavailable;
        if (bind(server.get(), socketAddress, sizeof address) != 0) {
            // Another start bound it between our connect and bind: talk to it.
            if (errno == EADDRINUSE) continue;
            return InstanceClaim::kUnavailable;
        }
        struct stat info;
        // The inode lets Stop tell our socket file from one that a later start put under the same
        // name.
        if (stat(socketPath_.c_str(), &info) == 0) socketInode_ = static_cast<unsigned long>(info.st_ino);
        if (listen(server.get(), 16) != 0 || !StartServer(server.get())) {
            unlink(socketPath_.c_str());
            return InstanceClaim::kUnavailable;
        }
        // The descriptor now belongs to listenFd_, which Stop closes.
        server.release();
        return InstanceClaim::kFirst;
    }
    return InstanceClaim::kUnavailable;
}

bool SingleInstance::StartServer(int listenFd) {
    // The stop pipe is made before the thread starts, since Serve polls it from its first pass.
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) return false;
    listenFd_ = listenFd;
    server_ = std::thread(&SingleInstance::Serve, this);
    return true;
}

void SingleInstance::Stop() {
    if (listenFd_ < 0) return;
    const char stop = 1;
    // One byte on the pipe wakes Serve's poll and also ends any ReadMessage in progress.
    const ssize_t written = write(stopPipe_[1], &stop, 1);
    static_cast<void>(written);
    if (server_.joinable()) server_.join();
    // Remove the file only while it is still the one we bound.
    struct stat info;
    if (stat(socketPath_.c_str(), &info) == 0 && static_cast<unsigned long>(info.st_ino) == socketInode_)
        unlink(socketPath_.c_str());
    // The descriptors are closed only after the join, so Serve never polls a closed descriptor.
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
    listenFd_ = -1;
    stopPipe_[0] = stopPipe_[1] = -1;
}

void SingleInstance::Serve() {
    for (;;) {
        pollfd entries[2] = {{stopPipe_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
        if (poll(entries, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The stop pipe is checked first, so a stop wins over a waiting connection.
        if (entries[0].revents != 0) return;
        if (entries[1].revents == 0) continue;
        std::string message;
        {
            // Closed before the hook runs: the second start waits for this.
            FileDescriptor client(accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC));
            // A failed accept drops only that connection, and the server keeps listening.
            if (client.get() < 0) continue;
            message = ReadMessage(client.get());
        }
        if (message.empty()) continue;
        MessageHook hook;
        {
            const std::lock_guard<std::mutex> lock(hookMutex_);
            // The hook is copied and called without the lock, so it may call SetMessageHook and
            // may take its time without blocking a new hook.
            hook = hook_;
        }
        if (!hook) continue;
        try {
            hook(message);
        } catch (...) {
            // A failing hook must not end the server: the next start still
            // has to find us.
        }
    }
}

std::string SingleInstance::ReadMessage(int client) {
    std::string message;
    char buffer[kInstanceMessageLimit];
    // Each recv asks for at most the bytes still allowed, so the message never exceeds 2048 bytes;
    // a second of silence also ends the read.
    while (message.size() < kInstanceMessageLimit) {
        pollfd entries[2] = {{stopPipe_[0], POLLIN, 0}, {client, POLLIN, 0}};
        if (poll(entries, 2, kHandOverWaitMs) <= 0 || entries[0].revents != 0) break;
        const ssize_t got = recv(client, buffer, kInstanceMessageLimit - message.size(), 0);
        if (got <= 0) break;
        message.append(buffer, static_cast<size_t>(got));
    }
    return message;
}
