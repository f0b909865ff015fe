// Runs a program as a child process (environment inherited), its standard
// output and error sent to files, and reports how it ended.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

struct ChildEnd {
    bool exited = false;  // ended through exit/_exit
    int exitCode = -1;
    int signal = 0;       // killed by this signal
};

// An empty path sends that stream to /dev/null.
inline ChildEnd RunChild(const std::string& program, const std::vector<std::string>& args,
                         const std::string& stdoutPath = "", const std::string& stderrPath = "") {
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(), flags, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.empty() ? "/dev/null" : stderrPath.c_str(), flags, 0600);
    pid_t child = -1;
    ChildEnd end;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return end;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return end;
    end.exited = WIFEXITED(status);
    end.exitCode = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}
