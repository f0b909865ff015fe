// Runs a subcommand of the command-line front end in process and keeps what
// it wrote, for tests.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "cli/commands.h"

struct CommandOutput {
    int code = 0;
    std::string out;
    std::string err;
};

using Subcommand = int (*)(const CommandArgs&, std::ostream&, std::ostream&);

CommandOutput RunSubcommand(Subcommand command, const CommandArgs& args);
// Runs `program` as a child process (environment inherited) and keeps what it wrote.
CommandOutput RunProgram(const std::string& program, const std::vector<std::string>& args);

std::vector<std::string> SplitLines(const std::string& text);
// Each line parsed as one JSON value; throws std::runtime_error naming the
// first line that does not parse.
std::vector<Json::Value> ParseJsonLines(const std::string& text);
