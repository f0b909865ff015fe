#include "desktop/support/desktop_fixture.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "demo/demo_backup.h"
#include "config/app_config.h"

namespace fs = std::filesystem;

DesktopSession::DesktopSession() {
    appFolder_ = temp_.Sub("app");
    fs::create_directories(appFolder_);
    const fs::path built = fs::path(TARVENIX_BINARY).parent_path();
    for (const char* name : {"Base.dat", "Recovery.dat", "CN.txt", "EN.txt", "devconf.xml"}) {
        std::error_code error;
        fs::copy_file(built / name, fs::path(appFolder_) / name, error);
    }
    env_.Set("XDG_CONFIG_HOME", temp_.Sub("config"));
    env_.Set("XDG_DATA_HOME", temp_.Sub("data"));
    env_.Set("XDG_CACHE_HOME", temp_.Sub("cache"));
    env_.Set("XDG_RUNTIME_DIR", temp_.Sub("runtime"));
    env_.Set("XDG_DOCUMENTS_DIR", temp_.Sub("documents"));
    fs::create_directories(temp_.Sub("runtime"));
    fs::permissions(temp_.Sub("runtime"), fs::perms::owner_all, fs::perm_options::replace);

    openedLog_ = temp_.Sub("opened.txt");
    const std::string recorder = temp_.Sub("file-manager.sh");
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << openedLog_ << "'\n";
    fs::permissions(recorder, fs::perms::owner_all, fs::perm_options::replace);
    env_.Set("TARVENIX_FILE_MANAGER", recorder);

    const std::string error = ProcessConfig().Load(appFolder_);
    EXPECT_EQ(error, "");
    ProcessConfig().SwitchLanguage("CN");
}

DesktopSession::~DesktopSession() = default;

const std::string& DesktopSession::DemoBackup() {
    static TempFolder* root = new TempFolder();  // lives until the binary ends
    static const std::string folder = WriteDemoBackup(root->Sub("backups"));
    return folder;
}

std::vector<std::string> DesktopSession::OpenedByFileManager() const {
    std::vector<std::string> lines;
    std::ifstream log(openedLog_);
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}
