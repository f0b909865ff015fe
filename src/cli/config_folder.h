// The folder the configuration commands read: $TARVENIX_APP_DIR when set (tests
// and packagers point it at another folder), else the program's own folder.
#pragma once

#include <string>

std::string CommandConfigFolder();
