#include "shell/desktop/export_report_notice.h"

#include "config/language_text.h"
#include "platform/path_util.h"
#include "shell/desktop/desktop_open.h"
#include "view/export_report_text.h"

namespace {

// A failed export may still have a folder with what it wrote.
bool CanOpen(const ExportReport& report) { return platform::DirectoryExists(report.folder); }

}  // namespace

void PrepareExportNotice(CMessageDialog& dialog, const ExportReport& report) {
    dialog.SetTexts(LanguageText(L"PromptTitle"), ExportReportText(report));
    if (CanOpen(report))
        dialog.SetButtonTexts(LanguageText(L"OpenExportFolder"), LanguageText(L"OK"));
    else
        dialog.SetButtonTexts(LanguageText(L"OK"), std::wstring());
}

void ShowExportNotice(QWidget* owner, const ExportReport& report) {
    if (!report.ran) return;
    const bool canOpen = CanOpen(report);
    CMessageDialog dialog(owner, !canOpen);
    PrepareExportNotice(dialog, report);
    if (dialog.DoModal() == 1 && canOpen) OpenWithDesktop(report.folder);
}
