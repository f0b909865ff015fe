// tarvenix_process_probe: a small program the shell tests start to die in the
// ways a real run can (a fault, an abort, a stack overflow, an uncaught
// exception, a fatal exit, a failed checked allocation) and to play a second
// instance. The functions it dies in are exported, so their names show in
// the backtrace of the crash report.
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "runtime/checked_allocator.h"
#include "runtime/crash_report.h"
#include "runtime/fatal_exit.h"
#include "runtime/single_instance.h"

volatile unsigned gProbeStopDepth = 0xFFFFFFFFu;

// The sanitizers would stop the store before it faults; the fault is the point.
__attribute__((noinline, no_sanitize("address", "undefined"))) void ProbeWriteThroughNull() {
    // Both volatile: the store itself must stay, not only the load of the pointer.
    volatile int* volatile target = nullptr;
    *target = 1;
}

// Called through a pointer the compiler cannot see through: a direct call of
// a noreturn function may be the last instruction, and its return address
// would then name the next function in the backtrace.
void (*volatile gProbeAbort)() = std::abort;
void (*volatile gProbeThrow)() = [] { throw std::runtime_error("probe failure"); };
volatile int gProbeSink = 0;

__attribute__((noinline)) void ProbeAbort() {
    gProbeAbort();
    gProbeSink = 1;
}

__attribute__((noinline)) unsigned ProbeRecurseDeeply(unsigned depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth == gProbeStopDepth) return 0;
    return ProbeRecurseDeeply(depth + 1) + static_cast<unsigned char>(frame[0]);
}

__attribute__((noinline)) void ProbeThrowUncaught() {
    gProbeThrow();
    gProbeSink = 1;
}

struct ProbeShape {
    ProbeShape() { CallArea(); }
    virtual ~ProbeShape() = default;
    virtual int Area() = 0;
    // Reached from the constructor, before the derived class exists.
    __attribute__((noinline)) int CallArea() { return Area(); }
};
struct ProbeSquare : ProbeShape {
    int Area() override { return 4; }
};

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    SetFatalExitDelay(std::chrono::milliseconds(0));
    InstallCrashHandlers();

    if (mode == "segv") ProbeWriteThroughNull();
    if (mode == "abort") ProbeAbort();
    if (mode == "stack-overflow") return static_cast<int>(ProbeRecurseDeeply(0));
    if (mode == "uncaught-exception") ProbeThrowUncaught();
    if (mode == "pure-virtual") {
        ProbeSquare square;
        return square.Area();
    }
    if (mode == "fatal-exit") FatalExit(7, "probe fatal");
    if (mode == "alloc-zero") CheckedAlloc(0, 3);
    if (mode == "claim") {
        SingleInstance instance;
        switch (instance.Claim(JoinCommandLine(argc, argv))) {
            case InstanceClaim::kHandedOver: return kSecondInstanceExitCode;
            case InstanceClaim::kFirst: return 0;
            case InstanceClaim::kUnavailable: return 3;
        }
    }
    return 2;
}
