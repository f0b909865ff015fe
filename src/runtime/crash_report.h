// Crash reports. On a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// and on std::terminate (an uncaught exception, a pure virtual call) the
// handler writes a report "<month><day><hour><minute><second>.dmp" into the
// run folder (signal, fault address, faulting thread, reason, backtrace),
// appends "<h>:<m>:<s> dexception" to "log.txt" and ends the process with
// 128 + the signal number, the status a shell gives a process killed by it,
// so that a crash never looks like success to whoever started us.
#pragma once

// Prepares everything the handler needs (paths, the local time offset, the
// unwinder, an alternate stack for stack overflows on the calling thread) and
// installs the handlers. Call once at start on the main thread; false when
// the run folder cannot be created (the handlers still end the process).
bool InstallCrashHandlers();
