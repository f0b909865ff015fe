// tarvenix-desktop [--backup DIR]: the desktop application. `tarvenix gui`
// and `tarvenix` without a command start it; the command-line program itself
// links no window toolkit, so that it runs on machines without a display.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/known_folders.h"
#include "shell/desktop/desktop_app.h"

namespace {

constexpr const char* kUsage = "usage: tarvenix gui [--backup DIR]";

// TARVENIX_APP_DIR names another configuration folder, as it does for the
// command line's configuration commands.
std::string ConfigurationFolder() {
    const char* folder = std::getenv("TARVENIX_APP_DIR");
    if (folder && folder[0] != '\0') return folder;
    return platform::ApplicationFolder();
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    DesktopOptions options;
    options.appFolder = ConfigurationFolder();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--backup") == 0 && i + 1 < argc) {
            options.backupFolder = argv[++i];
        } else {
            std::cerr << "tarvenix gui: unknown or incomplete option '" << argv[i] << "'; " << kUsage << '\n';
            return 2;
        }
    }
    if (!DesktopDisplayAvailable()) {
        std::cerr << "tarvenix gui: no display to show the window on (DISPLAY is not set); "
                     "the command-line subcommands work without one\n";
        return 2;
    }
    return RunDesktopApplication(argc, argv, options);
}
