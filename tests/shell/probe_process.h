// Runs tarvenix_shell_probe as a child process (environment inherited) and
// reports how it ended.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

// The child is given this process's environment.
extern char** environ;

struct ProbeEnd {
    bool exited = false;  // ended through exit/_exit
    int exitCode = -1;
    int signal = 0;       // killed by this signal
};

// `stderrPath`: where the child's stderr goes (empty: /dev/null).
inline ProbeEnd RunShellProbe(const std::vector<std::string>& args, const std::string& stderrPath = "") {
    // The probe's own path comes first, as argv[0].
    std::vector<std::string> words = {TARVENIX_SHELL_PROBE};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into `words`, which is not changed after this, so they stay valid until
    // the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output always goes to /dev/null; stderr goes to the given file, created or
    // truncated with mode 0600.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.empty() ? "/dev/null" : stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    ProbeEnd end;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn returns the defaults: not exited, code -1, signal 0.
    if (failed != 0) return end;
    int status = 0;
    // A wait cut short by a signal is retried; any other error gives up with the defaults.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return end;
    end.exited = WIFEXITED(status);
    end.exitCode = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}
