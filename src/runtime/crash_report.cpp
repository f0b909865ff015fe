/*
 * Prepares on the main thread everything a crash report needs, then handles fatal signals with
 * fixed buffers and async-signal-safe calls only. InstallCrashHandlers copies the run folder and
 * log path into static arrays, records the local UTC offset, warms up backtrace, sets an alternate
 * stack and registers OnFatalSignal and OnTerminate. OnTerminate stores a reason and aborts, which
 * brings SIGABRT into the same handler. The first thread to reach the handler writes the report
 * and log line and prints a notice on stderr; each path through the handler ends with _exit(128 +
 * signal).
 */
#include "runtime/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "runtime/crash_stamp.h"
#include "runtime/run_folder.h"
#include "runtime/signal_safe_text.h"

// Everything below the install function runs inside a signal handler: no
// allocation, no stdio, no locks; only the async-signal-safe calls write,
// open, close, clock_gettime, nanosleep, _exit (backtrace after its first
// call, which loads the unwinder, is made at install time).
namespace {

constexpr size_t kPathCapacity = 4096;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
// Big enough for the handler and the unwinder, sanitizers included.
constexpr size_t kAltStackBytes = 256 * 1024;

char gFolder[kPathCapacity];   // run folder with a trailing '/'; empty: no files
char gLogPath[kPathCapacity];  // run folder + "log.txt"
long gUtcOffsetSeconds = 0;
char gReason[512];             // set by the terminate handler before abort()
// Kernel thread id of the thread writing the report; 0 while no crash is being handled.
std::atomic<long> gHandlingThread{0};
alignas(16) char gAltStack[kAltStackBytes];

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

// Loops because write may store fewer bytes than asked; an error or a zero-byte write ends the
// loop without retrying.
void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written <= 0) return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void WriteText(int fd, const SignalSafeText& text) { WriteAll(fd, text.c_str(), text.size()); }

// The header text is built in a 1024-byte stack buffer and written first; backtrace_symbols_fd
// then writes the frames straight to fd without allocating.
void WriteReport(int fd, int signal, const siginfo_t* info, long thread, const CrashStamp& stamp) {
    char buffer[1024];
    SignalSafeText text(buffer, sizeof buffer);
    text.Text("Tarvenix crash report\ntime: ")
        .Decimal(static_cast<uint64_t>(stamp.year)).Char('-')
        .TwoDigits(static_cast<unsigned>(stamp.month)).Char('-')
        .TwoDigits(static_cast<unsigned>(stamp.day)).Char(' ')
        .TwoDigits(static_cast<unsigned>(stamp.hour)).Char(':')
        .TwoDigits(static_cast<unsigned>(stamp.minute)).Char(':')
        .TwoDigits(static_cast<unsigned>(stamp.second))
        .Text("\nsignal: ").Decimal(static_cast<uint64_t>(signal)).Char(' ').Text(SignalName(signal))
        .Text("\ncode: ");
    const int code = info ? info->si_code : 0;
    if (code < 0) text.Char('-');
    // A negative code is printed as '-' and its magnitude, computed in 64 bits; e.g. si_code -6
    // becomes "-6".
    text.Decimal(static_cast<uint64_t>(code < 0 ? -static_cast<int64_t>(code) : code));
    // Only the faults carry an address; for a sent signal the field holds the sender.
    if (info && signal != SIGABRT) text.Text("\naddress: ").Hex(reinterpret_cast<uintptr_t>(info->si_addr));
    text.Text("\nprocess: ").Decimal(static_cast<uint64_t>(getpid()))
        .Text("\nthread: ").Decimal(static_cast<uint64_t>(thread)).Char('\n');
    // gReason is nonempty only when OnTerminate ran before abort raised this signal.
    if (gReason[0] != '\0') text.Text("reason: ").Text(gReason).Char('\n');
    text.Text("backtrace:\n");
    WriteText(fd, text);

    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
}

void AppendFile(const char* path, const char* data, size_t size) {
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    WriteAll(fd, data, size);
    close(fd);
}

[[noreturn]] void OnFatalSignal(int signal, siginfo_t* info, void*) {
    const long thread = syscall(SYS_gettid);
    long expected = 0;
    // The compare-and-swap lets one thread write the report; on failure expected holds the id of
    // the thread already handling.
    if (!gHandlingThread.compare_exchange_strong(expected, thread)) {
        // A fault inside the handler itself ends at once; another thread's
        // crash waits for the first report to end the process.
        if (expected != thread) {
            const struct timespec pause = {0, 100 * 1000 * 1000};
            // 50 sleeps of 100 ms give the first thread up to 5 seconds to finish its report and
            // end the process.
            for (int i = 0; i < 50; ++i) nanosleep(&pause, nullptr);
        }
        _exit(128 + signal);
    }

    struct timespec now = {0, 0};
    clock_gettime(CLOCK_REALTIME, &now);
    // The offset was taken at install time because localtime_r cannot be used in the handler.
    const CrashStamp stamp = CrashStampAt(now.tv_sec, gUtcOffsetSeconds);

    char reportPath[kPathCapacity + 32];
    SignalSafeText path(reportPath, sizeof reportPath);
    char name[32];
    // Without a run folder, or when the name does not fit, no file is written and path stays
    // empty, so the stderr notice leaves out the report path.
    if (gFolder[0] != '\0' && FormatCrashReportName(stamp, name, sizeof name) > 0) {
        path.Text(gFolder).Text(name);
        const int fd = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            WriteReport(fd, signal, info, thread, stamp);
            close(fd);
        }
        char line[64];
        const size_t lineLength = FormatCrashLogLine(stamp, line, sizeof line);
        if (lineLength > 0) AppendFile(gLogPath, line, lineLength);
    }

    char notice[kPathCapacity + 96];
    SignalSafeText message(notice, sizeof notice);
    message.Text("tarvenix: crashed with ").Text(SignalName(signal));
    if (path.size() > 0) message.Text("; report: ").Text(reportPath);
    message.Char('\n');
    WriteText(STDERR_FILENO, message);
    _exit(128 + signal);
}

void SetReason(const char* first, const char* second) {
    // snprintf cuts the text to the 512-byte buffer; this runs in the terminate handler before
    // abort, not in the signal handler.
    std::snprintf(gReason, sizeof gReason, "%s%s", first, second);
}

[[noreturn]] void OnTerminate() {
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            SetReason("uncaught exception: ", error.what());
        } catch (...) {
            SetReason("uncaught exception of an unknown type", "");
        }
    } else {
        SetReason("std::terminate without an active exception (e.g. a pure virtual call)", "");
    }
    std::abort();
}

bool CopyInto(char* target, const std::string& text) {
    // The text plus its terminator must fit in kPathCapacity; otherwise nothing is copied and
    // false is returned.
    if (text.size() + 1 > kPathCapacity) return false;
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

bool InstallCrashHandlers() {
    const std::string folder = RunFolder();
    const bool haveFolder = !folder.empty() && CopyInto(gFolder, folder + "/") &&
                            CopyInto(gLogPath, folder + "/log.txt");
    // An empty folder makes the handler skip the report and log files and write only to stderr.
    if (!haveFolder) gFolder[0] = '\0';

    const time_t now = time(nullptr);
    struct tm local;
    // tm_gmtoff is the zone offset at this moment; the handler keeps using it for the rest of the
    // run.
    if (localtime_r(&now, &local)) gUtcOffsetSeconds = local.tm_gmtoff;

    // The first backtrace() loads the unwinder library, which allocates.
    void* warmUp[2];
    static_cast<void>(backtrace(warmUp, 2));

    stack_t altStack = {};
    altStack.ss_sp = gAltStack;
    altStack.ss_size = sizeof gAltStack;
    // sigaltstack applies to the calling thread only, so only this thread's stack overflow can
    // still run the handler.
    sigaltstack(&altStack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    // SA_SIGINFO passes siginfo_t for the code and address; SA_ONSTACK runs the handler on the
    // alternate stack where one is set.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals) sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
    return haveFolder;
}
