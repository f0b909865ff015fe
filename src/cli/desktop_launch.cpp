#include "cli/desktop_launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/known_folders.h"
#include "platform/path_util.h"

int LaunchDesktop(char** argv, int firstArgument, std::ostream& err) {
    const std::string program = platform::JoinPath(platform::ApplicationFolder(), kDesktopProgram);
    std::vector<char*> arguments;
    arguments.push_back(const_cast<char*>(program.c_str()));
    for (char** argument = argv + firstArgument; *argument; ++argument) arguments.push_back(*argument);
    arguments.push_back(nullptr);
    execv(program.c_str(), arguments.data());
    err << "tarvenix gui: cannot start the desktop application " << program << ": " << std::strerror(errno)
        << '\n';
    return 2;
}
