// The subcommands of the command-line front end. Each takes the arguments
// after its name, writes to the given streams and returns the exit code:
// 0 done, 1 failure, 2 usage error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

int RunListCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int RunPlistCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int RunFilesCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int RunConfigCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int RunTextCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int RunAnalyseCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int RunExportCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
// Also 3 for a missing or empty file, 4 when it cannot be read, 5 when its
// image does not fit in memory.
int RunCarveCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
