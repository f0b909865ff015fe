#include "analysis/account_store.h"

#include "model/category_id.h"

bool ShowsCachedAccounts(const AccountStore& store, int category, int64_t now) {
    const int64_t analysedAt = category == kCategoryQqChat ? store.qqAnalysedAt : store.wechatAnalysedAt;
    return analysedAt != 0 && now - analysedAt < kAccountCacheSeconds;
}

int DiscoverChatAccounts(CFileListDB&, AccountStore&, int, int64_t) { return 0; }
