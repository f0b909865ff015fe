// Handing a folder or a link to the desktop: the file manager shows a
// folder, the browser opens a web address.
#pragma once

#include <string>

// Starts the desktop's opener on `target` (a folder or an address, UTF-8) and
// returns without waiting. The program is the one named by
// $TARVENIX_FILE_MANAGER when that is set, else "xdg-open"; it gets the
// target as its one argument, no shell involved. Returns false, and does
// nothing else, when the target is empty or the program cannot be started.
bool OpenWithDesktop(const std::string& target);
