#include "export/category_export_texts.h"

#include <array>
#include <mutex>
#include <optional>

#include "model/category_id.h"
#include "platform/text_codec.h"
#include "config/language_text.h"

namespace {

struct TranslatedTables {
    std::mutex mutex;
    std::array<std::optional<CategoryExportTexts>, kCategoryCount> texts;  // guarded by mutex
};

TranslatedTables& Tables() {
    static TranslatedTables tables;
    return tables;
}

std::wstring Key(const char* key) { return platform::Utf8ToWide(key); }

// A key whose own text is missing keeps the key rather than naming a file "".
std::wstring TextOrKey(const char* key) {
    std::wstring text = LanguageText(Key(key));
    return text.empty() ? Key(key) : text;
}

bool IsCategory(int category) { return category >= 0 && category < kCategoryCount; }

}  // namespace

void TranslateCategoryKeys() {
    TranslatedTables& tables = Tables();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    for (int category = 0; category < kCategoryCount; ++category) {
        auto& slot = tables.texts[static_cast<size_t>(category)];
        if (slot || LanguageText(Key(CategoryMainKey(category))).empty()) continue;
        slot = CategoryExportTexts{TextOrKey(CategoryMainKey(category)), TextOrKey(CategoryAppKey(category)),
                                   TextOrKey(CategoryExportKey(category))};
    }
}

CategoryExportTexts CategoryTexts(int category) {
    if (!IsCategory(category)) return CategoryExportTexts{};
    TranslatedTables& tables = Tables();
    const std::lock_guard<std::mutex> lock(tables.mutex);
    const auto& slot = tables.texts[static_cast<size_t>(category)];
    if (slot) return *slot;
    return CategoryExportTexts{Key(CategoryMainKey(category)), Key(CategoryAppKey(category)),
                               Key(CategoryExportKey(category))};
}
