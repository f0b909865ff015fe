#include "cli/command_analysis.h"

#include <iostream>
#include <sstream>

#include "config/language_text.h"
#include "model/category_id.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"

int ParseCategory(const std::string& text) {
    if (text.empty()) return -1;
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        if (text.size() > 2) return -1;
        const int number = std::stoi(text);
        return number < kCategoryCount ? number : -1;
    }
    for (int category = 0; category < kCategoryCount; ++category)
        if (platform::EqualsIgnoreCase(text, CategoryMainKey(category))) return category;
    return -1;
}

class CommandAnalysis::Reporter : public AnalysisEvents {
public:
    Reporter(std::ostream* trace, std::ostream* bar, std::vector<AnalysisNotice>& notices)
        : trace_(trace), bar_(bar), notices_(notices) {}
    ~Reporter() override {
        if (bar_ && drawn_) *bar_ << '\n' << std::flush;
    }

    void Progress(int percent) override {
        if (trace_) *trace_ << "progress " << percent << "%\n";
        if (bar_) DrawBar(percent);
    }

    void Notice(const AnalysisNotice& notice) override { notices_.push_back(notice); }

private:
    void DrawBar(int percent) {
        if (percent < 0) percent = 0;
        if (percent > 100) percent = 100;
        const int filled = percent * 40 / 100;
        *bar_ << "\r[" << std::string(static_cast<size_t>(filled), '#')
              << std::string(static_cast<size_t>(40 - filled), ' ') << "] " << percent << '%' << std::flush;
        drawn_ = true;
    }

    std::ostream* trace_;
    std::ostream* bar_;
    std::vector<AnalysisNotice>& notices_;
    bool drawn_ = false;
};

CommandAnalysis::CommandAnalysis(std::ostream* trace, std::ostream* progressBar)
    : trace_(trace), progressBar_(progressBar) {}

bool CommandAnalysis::Run(const std::string& backupFolder, int category, std::ostream* messages) {
    message_.clear();
    notices_.clear();
    std::ostringstream said;
    {
        Reporter reporter(trace_, progressBar_, notices_);
        AnalysisOptions options;
        options.manifestMessages = &said;
        outcome_ = AnalyseCategory(backupFolder, category, options, reporter);
    }
    if (!outcome_.manifestOpened) {
        message_ = LanguageText(ManifestProblemKey(outcome_.problem));
        std::string reason = said.str();
        for (char& c : reason)
            if (c == '\n') c = ' ';
        while (!reason.empty() && reason.back() == ' ') reason.pop_back();
        if (!reason.empty()) message_ += L" (" + platform::Utf8ToWide(reason) + L")";
        return false;
    }
    (messages ? *messages : std::cerr) << said.str();
    if (trace_)
        *trace_ << "page " << outcome_.page << (outcome_.listFilled ? ", " : ", no list, ")
                << outcome_.Records().size() << " entries\n";
    return true;
}
