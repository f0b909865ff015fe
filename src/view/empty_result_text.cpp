#include "view/empty_result_text.h"

#include "config/language_text.h"
#include "config/text_fields.h"
#include "platform/text_codec.h"

std::wstring EmptyResultText(const EmptyResult& empty) {
    const std::wstring pattern = LanguageText(EmptyResultKey(empty.kind));
    // The manifest's name of the store says more than its hashed file name.
    const std::wstring store = platform::Utf8ToWide(empty.listed.empty() ? empty.file : empty.listed);
    switch (empty.kind) {
        case EmptyKind::kFileMissing:
            return FillTextFields(pattern, {store, platform::Utf8ToWide(empty.file)});
        case EmptyKind::kStoreUnreadable:
            return FillTextFields(pattern, {store, platform::Utf8ToWide(empty.reason)});
        default:
            return pattern;
    }
}
