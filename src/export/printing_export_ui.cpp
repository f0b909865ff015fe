#include "export/printing_export_ui.h"

#include <thread>

#include "platform/text_codec.h"

PrintingExportUi::PrintingExportUi(std::ostream& out, std::string folder, bool showProgress)
    : out_(out), folder_(std::move(folder)), showProgress_(showProgress) {}

void PrintingExportUi::ShowMessage(const std::wstring& text, const std::wstring& caption, const std::wstring&) {
    out_ << platform::WideToUtf8(caption) << ": " << platform::WideToUtf8(text) << '\n';
}

std::string PrintingExportUi::ChooseFolder(const std::wstring&, const std::string&) { return folder_; }

void PrintingExportUi::RunWithProgress(const std::wstring&, const ProgressWork& work) {
    // The run belongs on a worker thread even here: it must not depend on
    // anything only the calling thread has.
    std::thread worker([this, &work] {
        work([this](int percent) {
            if (showProgress_) out_ << "progress " << percent << '\n';
        });
    });
    worker.join();
}

void PrintingExportUi::OpenFolder(const std::string& folder) { out_ << "exported: " << folder << '\n'; }
