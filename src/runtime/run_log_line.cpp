#include "runtime/run_log_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include "runtime/run_folder.h"

void AppendRunLogLine(const std::string& line) {
    // Texts from backups and devices end up here; a line break inside one
    // must not forge a line of its own.
    std::string record = line;
    for (char& c : record)
        if (c == '\n' || c == '\r') c = ' ';
    record += '\n';

    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    const std::string path = RunFolderFile("log.txt");
    if (path.empty()) return;
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // One write per line: an O_APPEND write is not interleaved with the
    // writes of other processes (the crash handler appends here too).
    const ssize_t written = write(fd, record.data(), record.size());
    static_cast<void>(written);
    close(fd);
}
