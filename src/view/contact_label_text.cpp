#include "view/contact_label_text.h"

#include <string_view>

#include "config/language_text.h"

namespace {

constexpr std::wstring_view kOpen = L"_$!<";
constexpr std::wstring_view kClose = L">!$_";

struct KnownLabel {
    std::wstring_view name;
    const wchar_t* key;
};

constexpr KnownLabel kKnownLabels[] = {
    {L"Mobile", L"LabelMobile"}, {L"Home", L"Residence"}, {L"Work", L"LabelWork"},
    {L"Main", L"LabelMain"},     {L"Other", L"LabelOther"},
};

}  // namespace

std::wstring ContactLabelText(const std::wstring& stored) {
    const std::wstring_view text(stored);
    if (text.size() <= kOpen.size() + kClose.size() || text.substr(0, kOpen.size()) != kOpen ||
        text.substr(text.size() - kClose.size()) != kClose)
        return stored;
    const std::wstring_view name = text.substr(kOpen.size(), text.size() - kOpen.size() - kClose.size());
    for (const KnownLabel& known : kKnownLabels)
        if (name == known.name) return LanguageText(known.key);
    return std::wstring(name);
}
