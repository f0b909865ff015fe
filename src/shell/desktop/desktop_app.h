// The desktop application: process start, the main window's message loop
// and the exit path.
#pragma once

#include <string>

struct DesktopOptions {
    std::string appFolder;     // configuration folder (Base.dat, Recovery.dat)
    std::string backupFolder;  // a backup to list first and select; may be empty
};

// Runs the program until its main window closes; returns the exit code
// (1 for a second instance, 3 when the configuration does not load, 4 when
// the skin has no main window layout).
int RunDesktopApplication(int argc, char** argv, const DesktopOptions& options);

class SingleInstance;
enum class InstanceClaim;

// Claims the single instance; when another instance runs, the notice
// "AlreadyRunning" (the skin's prompt window) is shown first, then our
// command line is handed over, so the first window comes forward once the
// user has read it.
InstanceClaim ClaimInstanceOrNotify(SingleInstance& instance, const std::string& commandLine);

// True when a window can be shown: a display, or a Qt platform chosen
// explicitly (QT_QPA_PLATFORM, e.g. offscreen).
bool DesktopDisplayAvailable();
