// A stream for the free-text messages of the core (the older manifest's parse
// messages): each line goes to the run log and to standard error, so that
// standard output keeps only what a command prints on purpose.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

class RunLogStream : public std::ostream {
public:
    // `tag` starts each line ("manifest"); `echo` also gets every line.
    RunLogStream(std::string tag, std::ostream& echo);
    ~RunLogStream() override;  // a last line without its break is kept too

private:
    class LineBuffer : public std::streambuf {
    public:
        LineBuffer(std::string tag, std::ostream& echo) : tag_(std::move(tag)), echo_(echo) {}
        void EndLine();

    protected:
        int_type overflow(int_type c) override;

    private:
        std::string tag_;
        std::ostream& echo_;
        std::string line_;
    };
    LineBuffer buffer_;
};
