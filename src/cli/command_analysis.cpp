#include "cli/command_analysis.h"

#include <mutex>

#include "analysis/main_window_messages.h"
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

class CommandAnalysis::PrintingView : public AnalysisView {
public:
    explicit PrintingView(CommandAnalysis& owner) : owner_(owner) {}

    void ShowPanel(ViewPanel panel) override { Trace("show panel " + std::to_string(panel)); }
    void ClearSearchBox() override { Trace("clear edit_search"); }
    void SetSearchAreaVisible(bool visible) override { Trace(Shown("search area", visible)); }
    void SetAccountInfoVisible(bool visible) override { Trace(Shown("account info", visible)); }
    void SetWxAttachSelectorVisible(bool visible) override { Trace(Shown("wxAttachSelect", visible)); }
    void UncheckSelectAll() override { Trace("uncheck selectall"); }
    void FillTargetList(const ItemList& records) override {
        owner_.records_ = records;
        Trace("fill list with " + std::to_string(records.size()) + " entries");
    }
    void OpenAccountChooser(int category) override { Trace("open account chooser " + std::to_string(category)); }
    void SetPublicOptionCaption(const std::wstring& caption) override {
        Trace("opt_public " + platform::WideToUtf8(caption));
    }
    void ShowMessage(const std::wstring& text) override {
        owner_.message_ = text;
        Trace("message " + platform::WideToUtf8(text));
    }

private:
    static std::string Shown(const char* what, bool visible) {
        return std::string(visible ? "show " : "hide ") + what;
    }
    void Trace(const std::string& line) {
        if (owner_.trace_) *owner_.trace_ << "view: " << line << '\n';
    }
    CommandAnalysis& owner_;
};

// Messages arrive on the worker thread; the command only reads the page once
// the worker has ended.
class CommandAnalysis::PageSink : public MainWindowSink {
public:
    explicit PageSink(CommandAnalysis& owner) : owner_(owner) {}

    void Post(int message, intptr_t wParam, intptr_t lParam) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (message == kMsgShowPage) {
            owner_.page_ = static_cast<int>(wParam);
            if (owner_.trace_) *owner_.trace_ << "message: show page " << wParam << '\n';
        } else if (message == kMsgProgress) {
            if (owner_.trace_) *owner_.trace_ << "message: progress " << lParam << "%\n";
            if (owner_.progressBar_) DrawBar(static_cast<int>(lParam));
        }
    }

    void EndBar() {
        if (owner_.progressBar_ && drawn_) *owner_.progressBar_ << '\n' << std::flush;
    }

private:
    void DrawBar(int percent) {
        if (percent < 0) percent = 0;
        if (percent > 100) percent = 100;
        const int filled = percent * 40 / 100;
        *owner_.progressBar_ << "\r[" << std::string(static_cast<size_t>(filled), '#')
                             << std::string(static_cast<size_t>(40 - filled), ' ') << "] " << percent << '%'
                             << std::flush;
        drawn_ = true;
    }

    CommandAnalysis& owner_;
    std::mutex mutex_;
    bool drawn_ = false;
};

CommandAnalysis::CommandAnalysis(std::ostream* trace, std::ostream* progressBar)
    : trace_(trace),
      progressBar_(progressBar),
      view_(std::make_unique<PrintingView>(*this)),
      sink_(std::make_unique<PageSink>(*this)),
      run_(*view_) {
    SetMainWindowSink(sink_.get());
}

CommandAnalysis::~CommandAnalysis() {
    run_.Wait();
    SetMainWindowSink(nullptr);
}

bool CommandAnalysis::Run(const std::string& backupFolder, int category) {
    page_ = 0;
    records_.clear();
    if (run_.Start(backupFolder, category, 0) == 0) return false;
    run_.Wait();
    sink_->EndBar();
    return true;
}
