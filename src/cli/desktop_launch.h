// `tarvenix gui` and `tarvenix` without a command: the desktop application
// is a program of its own beside this one, so that the command line needs no
// window toolkit.
#pragma once

#include <ostream>

// The name of the desktop program, looked for in this program's folder.
constexpr const char* kDesktopProgram = "tarvenix-desktop";

// Replaces this process by the desktop program with the arguments from
// argv[firstArgument] on. Returns only when it cannot be started (exit
// code 2, with the reason on `err`).
int LaunchDesktop(char** argv, int firstArgument, std::ostream& err);
