// A fresh per-user world for one test: the data, configuration and runtime
// folders point into a temporary folder, so the run folder, the registry
// file and the instance socket are the test's own (child processes inherit it).
#pragma once

#include <string>
#include <vector>

#include "env_override.h"
#include "platform/path_util.h"
#include "temp_folder.h"

class RunSandbox {
public:
    RunSandbox() {
        env_.Set("XDG_DATA_HOME", temp_.Sub("data"));
        env_.Set("XDG_CONFIG_HOME", temp_.Sub("config"));
        env_.Set("XDG_RUNTIME_DIR", temp_.path());
    }

    // The run folder the code under test writes into.
    std::string RunFolderPath() const { return temp_.Sub("data/tarvenix"); }
    std::string RuntimeFolder() const { return temp_.path(); }
    TempFolder& temp() { return temp_; }

    // The lines of a file in the run folder; none when it does not exist.
    std::vector<std::string> RunFileLines(const std::string& name) const {
        std::string text;
        std::vector<std::string> lines;
        if (!platform::ReadWholeFile(platform::JoinPath(RunFolderPath(), name), text)) return lines;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }

private:
    TempFolder temp_;
    EnvOverride env_;
};
