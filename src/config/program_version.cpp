/*
 * Reports the version and build number given to the build as macros, falling back to zeros when
 * the build defines none.
 */
#include "config/program_version.h"

#ifndef TARVENIX_FILE_VERSION
#define TARVENIX_FILE_VERSION "0.0.0.0"
#endif
#ifndef TARVENIX_BUILD_NUMBER
#define TARVENIX_BUILD_NUMBER 0
#endif

std::string ProgramFileVersion() { return TARVENIX_FILE_VERSION; }

unsigned ProgramBuildNumber() { return TARVENIX_BUILD_NUMBER; }
