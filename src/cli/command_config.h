// Loads the program's configuration (settings, language table) for a
// command that shows or writes user-visible texts.
#pragma once

#include <ostream>

// False after printing one error line naming the command.
bool LoadCommandConfiguration(const char* command, std::ostream& err);
