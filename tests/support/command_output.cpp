#include "command_output.h"

#include <json/reader.h>

#include <sstream>
#include <stdexcept>

#include "child_run.h"
#include "platform/path_util.h"
#include "temp_folder.h"

CommandOutput RunSubcommand(Subcommand command, const CommandArgs& args) {
    std::ostringstream out, err;
    CommandOutput result;
    result.code = command(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

CommandOutput RunProgram(const std::string& program, const std::vector<std::string>& args) {
    TempFolder capture;
    const ChildEnd end = RunChild(program, args, capture.Sub("out"), capture.Sub("err"));
    CommandOutput result;
    result.code = end.exited ? end.exitCode : -1;
    platform::ReadWholeFile(capture.Sub("out"), result.out);
    platform::ReadWholeFile(capture.Sub("err"), result.err);
    return result;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<Json::Value> ParseJsonLines(const std::string& text) {
    std::vector<Json::Value> rows;
    for (const std::string& line : SplitLines(text)) {
        Json::Value row;
        std::string errors;
        std::istringstream stream(line);
        if (!Json::parseFromStream(Json::CharReaderBuilder(), stream, &row, &errors))
            throw std::runtime_error("not JSON: " + line + ": " + errors);
        rows.push_back(row);
    }
    return rows;
}
