#include "command_output.h"

#include <json/reader.h>

#include <sstream>
#include <stdexcept>

CommandOutput RunSubcommand(Subcommand command, const CommandArgs& args) {
    std::ostringstream out, err;
    CommandOutput result;
    result.code = command(args, out, err);
    result.out = out.str();
    result.err = err.str();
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
