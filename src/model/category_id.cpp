#include "model/category_id.h"

namespace {

struct CategoryKeys {
    const char* main;
    const char* app;
    const char* exportKey;
};

const CategoryKeys kCategoryKeys[kCategoryCount] = {
    {"QQChatRecord", "QQ", "QQChatRecord"},
    {"WxAddr", "WxAddr", "WxAddr"},
    {"WxChatRecord", "Wx", "WxChatRecord"},
    {"CallRecord", "CallRecord", "CallRecord"},
    {"AddrBook", "AddrBook", "Contacts"},
    {"ShortMessage", "ShortMessage", "ShortMessage"},
    {"Calendar", "Calendar", "Calendar"},
    {"Safari", "Safari", "SafariBookmarks"},
    {"Memo", "Memo", "Memo"},
    {"Reminder", "Reminder", "Reminder"},
    {"WhatsApp", "WhatsApp", "WhatsApp"},
    {"VoiceMemo", "VoiceMemo", "VoiceMemo"},
    {"Photo", "Photo", "Photo"},
    {"Video", "Video", "Video"},
    {"MemoAnnex", "MemoAnnex", "MemoAnnex"},
    {"MessageAnnex", "MessageAnnex", "MessageAnnex"},
    {"WxAnnex", "WxAnnex", "WxAnnex"},
    {"WhatsAppAnnex", "WhatsAppAnnex", "WhatsAppAnnex"},
};

const CategoryKeys* Keys(int category) {
    return category >= 0 && category < kCategoryCount ? &kCategoryKeys[category] : nullptr;
}

}  // namespace

const char* CategoryMainKey(int category) {
    const CategoryKeys* keys = Keys(category);
    return keys ? keys->main : "";
}

const char* CategoryAppKey(int category) {
    const CategoryKeys* keys = Keys(category);
    return keys ? keys->app : "";
}

const char* CategoryExportKey(int category) {
    const CategoryKeys* keys = Keys(category);
    return keys ? keys->exportKey : "";
}
