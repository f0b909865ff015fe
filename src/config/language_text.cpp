/*
 * Looks texts up through the process configuration and puts numbers into "%d" fields one at a
 * time.
 */
#include "config/language_text.h"

#include "config/app_config.h"

std::wstring LanguageText(const std::wstring& key) { return ProcessConfig().Text(key); }

std::wstring WithNumbers(std::wstring text, std::initializer_list<long long> numbers) {
    for (long long number : numbers) {
        const size_t at = text.find(L"%d");
        // Numbers left over once no field remains are ignored; e.g. "%d of %d" with {3, 7, 9}
        // gives "3 of 7".
        if (at == std::wstring::npos) break;
        text.replace(at, 2, std::to_wstring(number));
    }
    return text;
}
