#include "model/category_id.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CategoryId, KeysWhereTheThreeTablesDiffer) {
    struct Case {
        int category;
        const char* main;
        const char* app;
        const char* exportKey;
    } const cases[] = {
        {kCategoryQqChat, "QQChatRecord", "QQ", "QQChatRecord"},
        {kCategoryWxChat, "WxChatRecord", "Wx", "WxChatRecord"},
        {kCategoryContacts, "AddrBook", "AddrBook", "Contacts"},
        {kCategorySafari, "Safari", "Safari", "SafariBookmarks"},
        {kCategoryNotes, "Memo", "Memo", "Memo"},
        {kCategoryWhatsAppAttachments, "WhatsAppAnnex", "WhatsAppAnnex", "WhatsAppAnnex"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CategoryMainKey(c.category), c.main) << c.category;
        EXPECT_STREQ(CategoryAppKey(c.category), c.app) << c.category;
        EXPECT_STREQ(CategoryExportKey(c.category), c.exportKey) << c.category;
    }
}

TEST(CategoryId, EveryCategoryHasItsOwnKeysAndOthersHaveNone) {
    std::set<std::string> mainKeys, exportKeys;
    for (int category = 0; category < kCategoryCount; ++category) {
        EXPECT_STRNE(CategoryAppKey(category), "") << category;
        mainKeys.insert(CategoryMainKey(category));
        exportKeys.insert(CategoryExportKey(category));
    }
    EXPECT_EQ(mainKeys.size(), static_cast<size_t>(kCategoryCount));
    EXPECT_EQ(exportKeys.size(), static_cast<size_t>(kCategoryCount));
    for (int outside : {-1, kCategoryCount, 1000}) {
        EXPECT_STREQ(CategoryMainKey(outside), "") << outside;
        EXPECT_STREQ(CategoryAppKey(outside), "") << outside;
        EXPECT_STREQ(CategoryExportKey(outside), "") << outside;
    }
}

}  // namespace
