// Loads the program's configuration (settings, language table) for a
// command that shows or writes user-visible texts, in the language of the
// user's terminal.
#pragma once

#include <ostream>
#include <string>

// "CN" when the locale's language (LC_ALL, else LC_MESSAGES, else LANG) is
// Chinese, else "EN".
std::string LocaleLanguage();
// The language the window's switch saved for this user, else LocaleLanguage().
std::string CommandLanguage();

// False after printing one error line naming the command. Loaded once per
// process; the language is chosen anew on each call.
bool LoadCommandConfiguration(const char* command, std::ostream& err);
