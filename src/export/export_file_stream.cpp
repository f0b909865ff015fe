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

bool IsUtf8Charset(std::string name) {
    std::string plain;
    for (const char c : name)
        if (c != '-' && c != '_') plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return plain == "utf8";
}

// Whether `bytes` is well-formed UTF-8; the common case, so it is checked
// before any copy is made.
bool WellFormedUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (*p >= 0xC2 && *p <= 0xDF) {
            length = 2;
        } else if (*p >= 0xE0 && *p <= 0xEF) {
            length = 3;
            if (*p == 0xE0) low = 0xA0;
            if (*p == 0xED) high = 0x9F;
        } else if (*p >= 0xF0 && *p <= 0xF4) {
            length = 4;
            if (*p == 0xF0) low = 0x90;
            if (*p == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (static_cast<size_t>(end - p) < length || p[1] < low || p[1] > high) return false;
        for (size_t i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += length;
    }
    return true;
}

// Logs the failure and gives its short form for the stream's error().
std::string LogFailure(const char* what, const std::string& path, int error) {
    AppendRunLogLine(std::string("export: cannot ") + what + " " + path + ": " + std::strerror(error));
    return std::string(what) + ": " + std::strerror(error);
}

}  // namespace

ExportFileStream::~ExportFileStream() { Abandon(); }

bool ExportFileStream::Open(const std::string& folder, const std::string& target, Encoding encoding) {
    Abandon();
    error_.clear();
    if (!MakeExportFolder(folder)) {
        error_ = LogFailure("create folder", folder, errno != 0 ? errno : ENOTDIR);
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
        error_ = LogFailure("create", target, errno);
        temporary_.clear();
        return false;
    }
    target_ = target;
    passThrough_ = encoding == Encoding::kUtf8 || IsUtf8Charset(platform::AnsiCharset());
    failed_ = false;
    buffer_.clear();
    buffer_.reserve(kFlushSize + kFlushSize / 4);
    return true;
}

void ExportFileStream::Flush() {
    if (fd_ < 0 || buffer_.empty()) return;
    // Well-formed text in the file's encoding; the buffer ends after a
    // whole row, never inside a character.
    if (passThrough_ && !WellFormedUtf8(buffer_)) buffer_ = platform::SanitizeUtf8(buffer_);
    if (!passThrough_) buffer_ = platform::Utf8ToAnsi(buffer_);
    const std::string& bytes = buffer_;
    size_t done = 0;
    while (!failed_ && done < bytes.size()) {
        const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of nothing is a full disk that did not say so.
            error_ = LogFailure("write", target_, wrote == 0 ? ENOSPC : errno);
            failed_ = true;
        } else {
            done += static_cast<size_t>(wrote);
        }
    }
    buffer_.clear();
}

bool ExportFileStream::Commit() {
    if (fd_ < 0) return false;
    Flush();
    // Written to the disk before it replaces the target: a delayed write
    // error (a full disk, a network folder) shows here or at close.
    const bool synced = failed_ || ::fsync(fd_) == 0 || errno == EINVAL;
    if (!failed_ && !synced) error_ = LogFailure("flush", target_, errno);
    const bool closed = ::close(fd_) == 0;
    if (!failed_ && synced && !closed) error_ = LogFailure("close", target_, errno);
    fd_ = -1;
    // rename replaces a file or a link at the target, never writing through
    // it; a folder there makes it fail.
    if (failed_ || !synced || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        if (error_.empty()) error_ = LogFailure("replace", target_, errno);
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
