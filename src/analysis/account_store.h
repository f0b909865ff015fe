// The chat accounts found in one backup, with the time each account kind was
// last analysed: a second analysis of the same kind within an hour shows the
// accounts already found instead of searching again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t kAccountCacheSeconds = 3600;

// One account of a chat application on the phone.
struct ChatAccount {
    std::wstring nickname;
    std::wstring number;  // the account number the user knows it by
    std::string key;      // the account's folder key in the backup
};

struct AccountStore {
    int64_t qqAnalysedAt = 0;      // seconds since 1970; 0: never
    int64_t wechatAnalysedAt = 0;
    std::vector<ChatAccount> accounts;  // of the kind analysed last
};

// True when `category` (0 QQ, 1 and 2 WeChat) may show the accounts found
// before: that kind was analysed less than an hour before `now`. A time in
// the future counts as recent (the clock may have been set back).
bool ShowsCachedAccounts(const AccountStore& store, int category, int64_t now);

// Searches the backup for the accounts of `category`'s kind and records the
// time; returns the number found. The chat stores are not read yet, so no
// account is found.
class CFileListDB;
int DiscoverChatAccounts(CFileListDB& manifest, AccountStore& store, int category, int64_t now);
