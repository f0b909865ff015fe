#include "view/window_title_text.h"

#include "config/language_text.h"

std::wstring WithoutTitleMarkups(std::wstring text) {
    for (const wchar_t* opening : {L"<font=", L"<width="}) {
        size_t start = 0;
        while ((start = text.find(opening, start)) != std::wstring::npos) {
            const size_t close = text.find(L'>', start);
            if (close == std::wstring::npos) break;
            text.erase(start, close - start + 1);
        }
    }
    return text;
}

std::wstring WindowTitleText() { return WithoutTitleMarkups(LanguageText(L"PRODUCTNAME")); }

std::wstring BackupContextText(const std::wstring& device, const std::wstring& backupDate,
                               const std::wstring& category) {
    std::wstring text;
    for (const std::wstring* part : {&device, &backupDate, &category}) {
        if (part->empty()) continue;
        if (!text.empty()) text += L" \u00B7 ";
        text += *part;
    }
    return text;
}
