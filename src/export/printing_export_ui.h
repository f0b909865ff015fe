// The export's user interface on a terminal: the folder is given up front
// instead of chosen, messages and progress are printed, the finished folder
// is printed instead of opened.
#pragma once

#include <ostream>
#include <string>

#include "export/export_ui.h"

class PrintingExportUi : public ExportUi {
public:
    // `folder` answers the folder chooser (empty: as if cancelled).
    // `showProgress` prints a "progress N" line per change.
    PrintingExportUi(std::ostream& out, std::string folder, bool showProgress = false);

    void ShowMessage(const std::wstring& text, const std::wstring& caption, const std::wstring& button) override;
    std::string ChooseFolder(const std::wstring& title, const std::string& preset) override;
    void RunWithProgress(const std::wstring& title, const ProgressWork& work) override;
    void OpenFolder(const std::string& folder) override;

private:
    std::ostream& out_;
    std::string folder_;
    bool showProgress_;
};
