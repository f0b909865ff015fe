// One file of an export written while the rows come: into a temporary file
// beside its target, renamed over the target at Commit. A failed or
// abandoned export never leaves half a file in place of a whole one, and a
// second export of the same day replaces the files of the first.
#pragma once

#include <string>
#include <string_view>

class ExportFileStream {
public:
    enum class Encoding { kUtf8, kAnsi };  // kAnsi: the CSV files' ANSI code page

    ExportFileStream() = default;
    ~ExportFileStream();  // abandons an uncommitted file
    ExportFileStream(const ExportFileStream&) = delete;
    ExportFileStream& operator=(const ExportFileStream&) = delete;

    // Makes `folder` and a temporary file in it for `target`; false, with a
    // run log line, when either cannot be created.
    bool Open(const std::string& folder, const std::string& target, Encoding encoding);
    bool IsOpen() const { return fd_ >= 0; }

    // Text (UTF-8) to write: append whole characters, then call MayFlush.
    std::string& Buffer() { return buffer_; }
    void MayFlush() {
        if (buffer_.size() >= kFlushSize) Flush();
    }

    // Writes the rest and puts the file in place of the target; false, with
    // a run log line and the temporary file removed, when that fails.
    bool Commit();
    void Abandon();

    // What went wrong in the last Open or Commit that failed ("write: No
    // space left on device"); empty when nothing did.
    const std::string& error() const { return error_; }

private:
    static constexpr size_t kFlushSize = size_t{1} << 16;

    void Flush();

    int fd_ = -1;
    bool failed_ = false;
    bool passThrough_ = true;  // UTF-8 in the file: the buffer is written as it is
    std::string target_;
    std::string temporary_;
    std::string buffer_;
    std::string error_;
};
