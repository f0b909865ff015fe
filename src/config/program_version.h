// The program's version as the About window, the version label and the run
// records show it.
#pragma once

#include <string>

// "major.minor.patch.build".
std::string ProgramFileVersion();
// The build part of it.
unsigned ProgramBuildNumber();
