// The product data packed beside the built program: it loads, and both
// languages give a text for every key the program uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "config/keyed_lines.h"
#include "config/utf16_text.h"
#include "view/window_title_text.h"

namespace {

std::string BuiltAppFolder() { return platform::FolderOf(TARVENIX_BINARY); }

// The key list: one key a line, "#" comments.
std::vector<std::string> ListedKeys() {
    std::ifstream in(std::string(TARVENIX_SOURCE_DIR) + "/data/product/language_keys.txt");
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') keys.push_back(line);
    }
    return keys;
}

// Every key the sources pass to LanguageText as a literal.
std::set<std::string> KeysUsedInSources() {
    const std::regex call(R"re(LanguageText\(\s*L"([^"\\]+)"\s*\))re");
    // The windows' tables of control names and text keys: {"btn_back", L"BtnBack"}.
    const std::regex tableEntry(R"re(\{\s*"[A-Za-z0-9_-]+",\s*L"([^"\\]+)"\s*\})re");
    std::set<std::string> keys;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(TARVENIX_SOURCE_DIR) + "/src")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        std::string text;
        if (!platform::ReadWholeFile(entry.path().string(), text)) continue;
        for (const std::regex* pattern : {&call, &tableEntry})
            for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it)
                keys.insert((*it)[1]);
    }
    return keys;
}

// The printf conversions of a text, in order ("%s", "%d", ...).
std::vector<std::wstring> Conversions(const std::wstring& text) {
    const std::wregex conversion(LR"(%[-+ #0-9.]*[a-zA-Z%])");
    std::vector<std::wstring> found;
    for (std::wsregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it)
        found.push_back(it->str());
    return found;
}

// The entries of one language's own file beside the program, by lookup key.
std::map<std::wstring, std::wstring> LanguageFile(const std::string& code) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(platform::JoinPath(BuiltAppFolder(), code + ".txt"), bytes)) << code;
    std::map<std::wstring, std::wstring> texts;
    for (KeyedLine& entry : ParseKeyedLines(DecodeUtf16LeSkippingBom(bytes))) texts[entry.key] = entry.value;
    return texts;
}

// Each language is checked on its own file: after a switch the table still
// holds the entries of the language before.
class ProductData : public ::testing::Test {
protected:
    ProductData() : cn(LanguageFile("CN")), en(LanguageFile("EN")) {}

    std::wstring Text(const std::map<std::wstring, std::wstring>& texts, const std::string& key) const {
        const auto found = texts.find(LookupKey(platform::Utf8ToWide(key)));
        return found == texts.end() ? std::wstring() : found->second;
    }

    const std::map<std::wstring, std::wstring> cn;
    const std::map<std::wstring, std::wstring> en;
};

TEST_F(ProductData, LoadsInBothLanguagesWithTheSoftwareConfiguration) {
    std::vector<std::string> misses;
    AppConfig config([&misses](const std::string& line) { misses.push_back(line); });
    ASSERT_EQ(config.Load(BuiltAppFolder(), nullptr), "");
    EXPECT_EQ(config.Setting(L"Brand"), L"Tarvenix");
    EXPECT_EQ(config.LanguageCode(), "CN");
    EXPECT_EQ(config.Language().Size(), cn.size());
    EXPECT_TRUE(config.SwitchLanguage("EN"));
    for (const wchar_t* key : {L"Web", L"HelpSoft", L"QQ", L"Company", L"LocalName", L"WebParam"})
        EXPECT_FALSE(config.SoftConfigText(key).empty()) << platform::WideToUtf8(key);
    for (const wchar_t* key : {L"NeedUpdate", L"MustUpdate"}) config.SoftConfigText(key);
    EXPECT_TRUE(misses.empty()) << misses.front();
    EXPECT_EQ(WithoutTitleMarkups(config.Text(L"PRODUCTNAME")).find(L'<'), std::wstring::npos);
}

TEST_F(ProductData, EveryListedKeyHasATextInEveryLanguageAndNoOtherKeyIsThere) {
    const std::vector<std::string> listed = ListedKeys();
    ASSERT_GT(listed.size(), 250u);
    std::set<std::wstring> lookupKeys;
    for (const std::string& key : listed) {
        lookupKeys.insert(LookupKey(platform::Utf8ToWide(key)));
        EXPECT_FALSE(Text(cn, key).empty()) << "CN lacks " << key;
        EXPECT_FALSE(Text(en, key).empty()) << "EN lacks " << key;
    }
    for (const auto* texts : {&cn, &en}) {
        for (const auto& [key, value] : *texts)
            EXPECT_TRUE(lookupKeys.count(key)) << "unlisted key " << platform::WideToUtf8(key);
    }
}

TEST_F(ProductData, EveryKeyTheSourcesUseHasATextInEveryLanguage) {
    const std::set<std::string> used = KeysUsedInSources();
    ASSERT_FALSE(used.empty());
    for (const std::string& key : used) {
        EXPECT_FALSE(Text(cn, key).empty()) << "CN lacks " << key;
        EXPECT_FALSE(Text(en, key).empty()) << "EN lacks " << key;
    }
}

TEST_F(ProductData, TranslationsCarryTheSameFormatFields) {
    // A text the caller formats must take the same arguments in every language.
    for (const std::string& key : ListedKeys())
        EXPECT_EQ(Conversions(Text(cn, key)), Conversions(Text(en, key))) << key;
    using Fields = std::vector<std::wstring>;
    EXPECT_EQ(Conversions(Text(en, "SpaceNotEnough")), Fields{L"%c"});
    EXPECT_EQ(Conversions(Text(en, "BackupPathChanged")), (Fields{L"%s", L"%s"}));
    EXPECT_EQ(Conversions(Text(en, "SelectedNumber")), (Fields{L"%d", L"%d"}));
    for (const char* key : {"SureWantStop", "Scanning1", "WaitingAnalysis", "ScanCompleted", "UnderAnalysis1"})
        EXPECT_EQ(Conversions(Text(en, key)), Fields{L"%s"}) << key;
}

TEST_F(ProductData, TextsThatNameFoldersHoldNoPathCharacters) {
    // Category names and these words become folder and file names of exports.
    const char* const folderWords[] = {
        "QQChatRecord", "WxAddr",   "WxChatRecord", "CallRecord", "AddrBook",     "Contacts",      "ShortMessage",
        "Calendar",     "Safari",   "SafariBookmarks", "Memo",    "Reminder",     "WhatsApp",      "VoiceMemo",
        "Photo",        "Video",    "MemoAnnex",    "MessageAnnex", "WxAnnex",    "WhatsAppAnnex", "QQ",
        "Wx",           "FormFormat", "WebFormat",  "Annex",      "De",           "DesigDir",      "All",
        "LocalUnknownUser"};
    for (const char* key : folderWords) {
        for (const auto* texts : {&cn, &en})
            EXPECT_EQ(Text(*texts, key).find_first_of(L"/\\:*?\"<>|"), std::wstring::npos) << key;
    }
}

TEST_F(ProductData, DeviceErrorsThatAskToUnlockContainTheUnlockWord) {
    // The backup error prompt picks its form by looking for this word.
    for (const auto* texts : {&cn, &en}) {
        const std::wstring unlock = Text(*texts, "Unlock");
        ASSERT_FALSE(unlock.empty());
        for (const char* key : {"UnlockBeforeRestore", "UnlockAndTrust1"})
            EXPECT_NE(Text(*texts, key).find(unlock), std::wstring::npos) << key;
        for (const char* key : {"BackupDataFailed", "BackupDirCannotAccess", "DisConnect", "TimeOutForSync"})
            EXPECT_EQ(Text(*texts, key).find(unlock), std::wstring::npos) << key;
    }
}

}  // namespace
