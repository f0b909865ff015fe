#include "view/export_report_text.h"

#include "config/language_text.h"
#include "config/text_fields.h"
#include "platform/text_codec.h"

std::wstring ExportReportText(const ExportReport& report) {
    const std::wstring records = std::to_wstring(report.records);
    const std::wstring files = std::to_wstring(report.files);
    const std::wstring folder = platform::Utf8ToWide(report.folder);
    if (report.Succeeded()) return FillTextFields(LanguageText(L"ExportDoneMsg"), {records, files, folder});
    return FillTextFields(LanguageText(L"ExportFailedMsg"),
                          {platform::Utf8ToWide(report.failedFile), platform::Utf8ToWide(report.failure), records,
                           files, folder});
}
