#include "shell/desktop/export_report_notice.h"

#include "config/language_text.h"
#include "platform/path_util.h"
#include "shell/desktop/desktop_open.h"
#include "view/export_report_text.h"

void PrepareExportNotice(CMessageDialog& dialog, const ExportReport& report) {
    dialog.SetTexts(LanguageText(L"PromptTitle"), ExportReportText(report));
    dialog.SetButtonTexts(LanguageText(L"OpenExportFolder"), LanguageText(L"OK"));
}

void ShowExportNotice(QWidget* owner, const ExportReport& report) {
    if (!report.ran) return;
    // A failed export may still have a folder with what it wrote.
    const bool canOpen = platform::DirectoryExists(report.folder);
    CMessageDialog dialog(owner, !canOpen);
    if (canOpen) {
        PrepareExportNotice(dialog, report);
    } else {
        dialog.SetTexts(LanguageText(L"PromptTitle"), ExportReportText(report));
        dialog.SetButtonTexts(LanguageText(L"OK"), std::wstring());
    }
    if (dialog.DoModal() == 1 && canOpen) OpenWithDesktop(report.folder);
}
