// What the user and the run log are told when the configuration does not load.
#pragma once

#include <string>

struct ConfigFailureMessage {
    std::wstring caption;
    std::wstring text;
};

// True when the user's messages language is Chinese: the first of LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG that is set begins with "zh".
bool UserInterfaceIsChinese();

// The message box: Chinese for a Chinese user interface, English otherwise
// (the language table is not there to ask).
ConfigFailureMessage ConfigFailureMessageFor(bool chinese);

// "Get config failed! ID: <run id>  <error text>".
std::string ConfigFailureLogLine(const std::string& runId, const std::string& error);
void LogConfigFailure(const std::string& runId, const std::string& error);
