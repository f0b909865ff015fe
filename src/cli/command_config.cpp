#include "cli/command_config.h"

#include <string>

#include "cli/config_folder.h"
#include "config/app_config.h"

bool LoadCommandConfiguration(const char* command, std::ostream& err) {
    AppConfig& config = ProcessConfig();
    if (config.IsLoaded()) return true;
    const std::string error = config.Load(CommandConfigFolder());
    if (error.empty()) return true;
    err << "tarvenix " << command << ": the configuration does not load: " << error << '\n';
    return false;
}
