// The registry is the one place categories differ: every category number has
// its own descriptor, and the data view and the export read their panels,
// row layouts and export kinds from it.
#include "categories/category_registry.h"

#include <gtest/gtest.h>

#include "../extract/product_language.h"
#include "config/language_text.h"

namespace {

TEST(CategoryRegistry, EveryCategoryHasItsOwnDescriptorAndOthersAnEmptyOne) {
    for (int category = 0; category < kCategoryCount; ++category) EXPECT_EQ(Category(category).id, category);
    for (int outside : {-1, kCategoryCount, 1000}) {
        EXPECT_EQ(Category(outside).id, -1) << outside;
        EXPECT_EQ(Category(outside).extraction, nullptr) << outside;
    }
    for (int withExtractor : {kCategoryCallHistory, kCategoryContacts, kCategoryMessages, kCategoryCalendar,
                              kCategorySafari, kCategoryNotes, kCategoryReminders, kCategoryVoiceMemos}) {
        ASSERT_NE(Category(withExtractor).extraction, nullptr) << withExtractor;
        EXPECT_NE(Category(withExtractor).extraction->analyse, nullptr);
        EXPECT_NE(Category(withExtractor).extraction->exportRows, nullptr);
    }
}

TEST(CategoryRegistry, PanelsLayoutsAndExportKinds) {
    const struct {
        int category;
        ViewPanel panel;
        RowLayout rows;
        ExportKind exportKind;
        bool search, attachSelector, chatAccounts, conversations;
        int pageSize;
    } cases[] = {
        {kCategoryQqChat, kPanelDefault, RowLayout::kChat, ExportKind::kChatPages, true, false, true, true, 60},
        {kCategoryWxContacts, kPanelDefault, RowLayout::kChat, ExportKind::kTable, true, false, true, false, 60},
        {kCategoryCallHistory, kPanelCallHistory, RowLayout::kCalls, ExportKind::kTable, true, false, false, false, 60},
        {kCategoryMessages, kPanelDefault, RowLayout::kTextMessages, ExportKind::kTable, true, false, false, true, 60},
        {kCategorySafari, kPanelSafari, RowLayout::kBrowser, ExportKind::kTable, true, false, false, false, 60},
        {kCategoryNotes, kPanelDefault, RowLayout::kEntries, ExportKind::kTable, true, false, false, false, 60},
        {kCategoryWhatsApp, kPanelDefault, RowLayout::kChat, ExportKind::kTable, true, false, false, true, 60},
        {kCategoryVoiceMemos, kPanelVoiceMemos, RowLayout::kRecordings, ExportKind::kTable, true, false, false, false, 60},
        {kCategoryPhotos, kPanelPhotos, RowLayout::kPhotos, ExportKind::kFiles, false, false, false, false, 30},
        {kCategoryVideos, kPanelVideos, RowLayout::kPhotos, ExportKind::kFiles, false, false, false, false, 30},
        {kCategoryWxAttachments, kPanelAttachments, RowLayout::kAttachments, ExportKind::kFiles, false, true, false,
         false, 60},
        {kCategoryWhatsAppAttachments, kPanelAttachments, RowLayout::kAttachments, ExportKind::kFiles, false, false,
         false, false, 60},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.category);
        const CategoryDescriptor& d = Category(each.category);
        EXPECT_EQ(d.panel, each.panel);
        EXPECT_EQ(d.rows, each.rows);
        EXPECT_EQ(d.exportKind, each.exportKind);
        EXPECT_EQ(d.searchArea, each.search);
        EXPECT_EQ(d.wxAttachSelector, each.attachSelector);
        EXPECT_EQ(d.chatAccounts, each.chatAccounts);
        EXPECT_EQ(d.conversations, each.conversations);
        EXPECT_EQ(d.itemPageSize, each.pageSize);
        EXPECT_EQ(d.ticksItems, d.exportKind == ExportKind::kFiles);
    }
}

// The chat apps' texts are language keys: each has its text in both languages.
TEST(CategoryRegistry, ChatAppTextsAreLanguageKeys) {
    for (const char* language : {"CN", "EN"}) {
        UseProductLanguage(language);
        for (int category = 0; category < kCategoryCount; ++category) {
            const CategoryDescriptor& d = Category(category);
            for (const wchar_t* key : {d.accountChooserKey, d.accountNumberKey, d.groupFilterKey, d.chatHeaderKey})
                EXPECT_FALSE(LanguageText(key).empty()) << language << " " << category;
        }
    }
    UseProductLanguage("CN");
    EXPECT_NE(LanguageText(Category(kCategoryQqChat).chatHeaderKey),
              LanguageText(Category(kCategoryWxChat).chatHeaderKey));
}

}  // namespace
