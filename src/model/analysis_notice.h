// What an analysis tells the user beside its records: a store whose layout
// it does not recognise, a store it could only partly read, and how far it
// has come. The command line prints notices as JSON lines; the run log keeps
// them.
#pragma once

#include <string>
#include <vector>

struct AnalysisNotice {
    std::string code;   // "layout_not_recognised" or "store_damaged"
    std::string file;   // the store, as found in the backup
    std::string table;
    std::vector<std::string> columns;  // the columns the table has
    std::vector<std::string> missing;  // the columns the skipped pass needs
    std::string reason;  // store_damaged: what SQLite said of the file
};

class NoticeSink {
public:
    virtual ~NoticeSink() = default;
    virtual void Notice(const AnalysisNotice& notice) = 0;
};

// What an analysis reports while it runs, on the thread that runs it.
class AnalysisEvents : public NoticeSink {
public:
    virtual void Progress(int percent) { static_cast<void>(percent); }
    void Notice(const AnalysisNotice& notice) override { static_cast<void>(notice); }
};
