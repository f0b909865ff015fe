/*
 * Appends one "<local time> <number>" line to RunInfo.txt in the run folder, opening the file in
 * append mode for each record and writing the whole line in one write.
 */
#include "runtime/run_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "runtime/local_time_text.h"
#include "runtime/run_folder.h"

void AppendRunRecord(unsigned number) {
    const std::string path = RunFolderFile("RunInfo.txt");
    if (path.empty()) return;
    // When the time cannot be converted the line starts with a blank, e.g. " 1".
    const std::string line = LocalTimeTextNow() + " " + std::to_string(number) + "\n";
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const ssize_t written = write(fd, line.data(), line.size());
    static_cast<void>(written);
    close(fd);
}
