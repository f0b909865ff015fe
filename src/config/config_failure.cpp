#include "config/config_failure.h"

#include <cstdlib>
#include <cstring>

#include "runtime/run_log_line.h"

bool UserInterfaceIsChinese() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && value[0] != '\0') return std::strncmp(value, "zh", 2) == 0;
    }
    return false;
}

ConfigFailureMessage ConfigFailureMessageFor(bool chinese) {
    if (chinese) return {L"警告", L"抱歉，获取软件配置失败，请重新安装我们软件！"};
    return {L"Warning", L"Get software configuration failed. Please setup software again!"};
}

std::string ConfigFailureLogLine(const std::string& runId, const std::string& error) {
    return "Get config failed! ID: " + runId + "  " + error;
}

void LogConfigFailure(const std::string& runId, const std::string& error) {
    AppendRunLogLine(ConfigFailureLogLine(runId, error));
}
