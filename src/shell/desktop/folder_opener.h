// Showing a folder in the desktop's file manager.
#pragma once

#include <string>

// Starts the file manager on `folder` (UTF-8) and returns without waiting.
// The program is the one named by $TARVENIX_FILE_MANAGER when that is set,
// else "xdg-open"; it gets the folder as its one argument, no shell involved.
// Returns false, and does nothing else, when the folder is empty or the
// program cannot be started.
bool OpenFolderInFileManager(const std::string& folder);
