#include "view/export_report_text.h"

#include "config/language_text.h"
#include "config/text_fields.h"
#include "platform/text_codec.h"

std::wstring ExportReportText(const ExportReport& report) {
    const std::wstring records = std::to_wstring(report.records);
    const std::wstring files = std::to_wstring(report.files);
    const std::wstring folder = platform::Utf8ToWide(report.folder);
    // Files left out are said after the rest, so the examiner knows the
    // export is short of them.
    const std::wstring skipped =
        report.skipped == 0 ? std::wstring()
                            : L" " + FillTextFields(LanguageText(L"ExportSkippedMsg"), {std::to_wstring(report.skipped)});
    if (report.Succeeded()) return FillTextFields(LanguageText(L"ExportDoneMsg"), {records, files, folder}) + skipped;
    return FillTextFields(LanguageText(L"ExportFailedMsg"),
                          {platform::Utf8ToWide(report.failedFile), platform::Utf8ToWide(report.failure), records,
                           files, folder});
}
