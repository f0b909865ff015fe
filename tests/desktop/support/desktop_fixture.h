// A desktop session for one test: its own configuration folder (a copy of
// the built product data), its own user folders, the demo backup, and a file
// manager that only records what it was asked to open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "env_override.h"
#include "temp_folder.h"

class DesktopSession {
public:
    DesktopSession();
    ~DesktopSession();

    const std::string& AppFolder() const { return appFolder_; }
    // The demo backup, written once per test binary.
    static const std::string& DemoBackup();
    std::string Sub(const std::string& name) const { return temp_.Sub(name); }
    // The folders and links the program asked the file manager to open.
    std::vector<std::string> OpenedByFileManager() const;

private:
    TempFolder temp_;
    EnvOverride env_;
    std::string appFolder_;
    std::string openedLog_;
};
