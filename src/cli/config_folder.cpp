#include "cli/config_folder.h"

#include <cstdlib>

#include "platform/known_folders.h"

std::string CommandConfigFolder() {
    const char* folder = std::getenv("TARVENIX_APP_DIR");
    if (folder && folder[0] != '\0') return folder;
    return platform::ApplicationFolder();
}
