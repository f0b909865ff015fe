// Starting another program and waiting for it, with an argument vector: no
// shell ever reads the arguments, so names with blanks, quotes or ";" reach
// the program as they are.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Runs `arguments[0]` (a path, or a name looked up in PATH) with the whole
// vector as its arguments; standard input, output and error are /dev/null.
// Waits without a time limit. Returns the exit status, or -1 when the program
// could not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& arguments);

// The first of `names` found as an executable file in the folders of PATH;
// empty when none is.
std::string FindProgramInPath(const std::vector<std::string>& names);

}  // namespace platform
