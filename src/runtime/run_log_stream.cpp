/*
 * Collects the text written to an ostream into lines. The private LineBuffer has no put area, so
 * each character reaches overflow, which adds it to the line or, on '\n', sends the line prefixed
 * with "<tag>: " to the run log and to the echo stream.
 */
#include "runtime/run_log_stream.h"

#include <utility>

#include "runtime/run_log_line.h"

RunLogStream::RunLogStream(std::string tag, std::ostream& echo)
    : std::ostream(nullptr), buffer_(std::move(tag), echo) {
    rdbuf(&buffer_);
}

RunLogStream::~RunLogStream() { buffer_.EndLine(); }

RunLogStream::LineBuffer::int_type RunLogStream::LineBuffer::overflow(int_type c) {
    // EOF carries no character; not_eof reports success so the stream does not go bad.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (traits_type::to_char_type(c) == '\n')
        EndLine();
    else
        line_ += traits_type::to_char_type(c);
    return c;
}

void RunLogStream::LineBuffer::EndLine() {
    // Empty lines are dropped, so "\n\n" writes nothing and a destructor after a final break adds
    // nothing.
    if (line_.empty()) return;
    const std::string line = tag_ + ": " + line_;
    // The line is cleared before it is sent, so the next line starts empty.
    line_.clear();
    AppendRunLogLine(line);
    echo_ << line << '\n' << std::flush;
}
