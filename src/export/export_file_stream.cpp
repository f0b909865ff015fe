#include "export/export_file_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "export/export_files.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "runtime/run_log_line.h"

namespace {

std::atomic<unsigned> g_temporaryCount{0};

void LogFailure(const char* what, const std::string& path, int error) {
    AppendRunLogLine(std::string("export: cannot ") + what + " " + path + ": " + std::strerror(error));
}

}  // namespace

ExportFileStream::~ExportFileStream() { Abandon(); }

bool ExportFileStream::Open(const std::string& folder, const std::string& target, Encoding encoding) {
    Abandon();
    if (!MakeExportFolder(folder)) {
        LogFailure("create folder", folder, errno);
        return false;
    }
    // Hidden and unique within the folder; made new (O_EXCL), so nothing
    // that lies there already is written through.
    const std::string stem = platform::JoinPath(folder, "." + platform::FileNameOf(target) + ".part-" +
                                                            std::to_string(::getpid()) + "-");
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = stem + std::to_string(g_temporaryCount.fetch_add(1));
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        LogFailure("create", target, errno);
        temporary_.clear();
        return false;
    }
    target_ = target;
    encoding_ = encoding;
    failed_ = false;
    buffer_.clear();
    buffer_.reserve(kFlushSize + kFlushSize / 4);
    return true;
}

void ExportFileStream::Flush() {
    if (fd_ < 0 || buffer_.empty()) return;
    // Well-formed text in the file's encoding; the buffer ends after a
    // whole row, never inside a character.
    const std::string bytes =
        encoding_ == Encoding::kAnsi ? platform::Utf8ToAnsi(buffer_) : platform::SanitizeUtf8(buffer_);
    buffer_.clear();
    size_t done = 0;
    while (!failed_ && done < bytes.size()) {
        const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            LogFailure("write", target_, errno);
            failed_ = true;
        } else {
            done += static_cast<size_t>(wrote);
        }
    }
}

bool ExportFileStream::Commit() {
    if (fd_ < 0) return false;
    Flush();
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    // rename replaces a file or a link at the target, never writing through
    // it; a folder there makes it fail.
    if (failed_ || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        if (!failed_) LogFailure("replace", target_, errno);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

void ExportFileStream::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    buffer_.clear();
}
