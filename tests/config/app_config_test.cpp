/*
 * Tests configuration loading. Base.dat supplies the [Setting] values; Recovery.dat is a scrambled
 * ZIP whose brand entry feeds SoftConfig and which must hold a Lang entry for the chosen language;
 * loose language text files in the folder supply the display texts. Each failure is reported as a
 * fixed string naming the step and a number, and a failed Load or language switch leaves the
 * earlier state in place. SoftConfig lookups try the config's own version before Default and
 * report misses to a MissLog or to the run log. The last tests cover choosing the failure
 * message's language from locale variables and the run-log line written for a failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_folder_fixture.h"
#include "run_sandbox.h"
#include "config/app_config.h"
#include "config/base_config.h"
#include "config/config_failure.h"
#include "config/recovery_scramble.h"
#include "config/soft_config.h"

namespace {

// A RetryWait that returns at once, so reads that would wait and retry do so without pausing.
const RetryWait kNoWait = [] {};

SoftConfig::MissLog Collect(std::vector<std::string>& lines) {
    // The returned function keeps a reference to lines, so the vector must outlive the config that
    // uses it.
    return [&lines](const std::string& line) { lines.push_back(line); };
}

struct BaseCase {
    const char* name;
    const char* contents;  // null: no Base.dat at all
    const char* error;
};

// Brand, Version and language are required and fail as errors 1, 2 and 3, and only keys under
// [Setting] count; the other keys may be missing without an error.
TEST(BaseConfig, EachMissingRequiredKeyHasItsOwnError) {
    const BaseCase cases[] = {
        {"no file", nullptr, "ReadBaseCfg err 1"},
        {"no Brand though the others are there", "[Setting]\nVersion=V1\nlanguage=CN\nFontXml=CN.xml\n",
         "ReadBaseCfg err 1"},
        {"empty Brand", "[Setting]\nBrand=\nVersion=V1\nlanguage=CN\n", "ReadBaseCfg err 1"},
        {"Brand in another section", "[Other]\nBrand=Acme\n[Setting]\nVersion=V1\nlanguage=CN\n",
         "ReadBaseCfg err 1"},
        {"no Version", "[Setting]\nBrand=Acme\nlanguage=CN\n", "ReadBaseCfg err 2"},
        {"no language", "[Setting]\nBrand=Acme\nVersion=V1\n", "ReadBaseCfg err 3"},
        {"optional keys missing", "[Setting]\nBrand=Acme\nVersion=V1\nlanguage=EN\n", ""},
    };
    // Each case gets a fresh folder and settings table, so nothing carries over between cases.
    for (const BaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigFolder folder;
        if (c.contents) folder.Write("Base.dat", c.contents);
        SettingsTable settings;
        EXPECT_EQ(ReadBaseConfig(folder.path(), settings, kNoWait), c.error);
    }
}

TEST(BaseConfig, ValuesAreLookedUpIgnoringCaseAndColon) {
    ConfigFolder folder;
    // A UTF-8 byte order mark and CRLF line endings must not change the keys or values that are
    // read.
    folder.Write("Base.dat", "\xEF\xBB\xBF[Setting]\r\nBrand=Acme\r\nVersion=V1\r\nlanguage=EN\r\nOwner=ow\r\n");
    SettingsTable settings;
    ASSERT_EQ(ReadBaseConfig(folder.path(), settings, kNoWait), "");
    EXPECT_EQ(settings.Get(L"BRAND"), L"Acme");
    // Lookups ignore case and a trailing colon in the key asked for.
    EXPECT_EQ(settings.Get(L"version:"), L"V1");
    EXPECT_EQ(settings.Get(L"Language"), L"EN");
    EXPECT_EQ(settings.Get(L"Owner"), L"ow");
    // An absent key gives an empty string rather than an error.
    EXPECT_EQ(settings.Get(L"Detail"), L"");
    EXPECT_EQ(settings.Get(L"NoSuchKey"), L"");
}

TEST(BaseConfig, AnEmptyRequiredValueIsReadOnceMoreAfterTheWait) {
    ConfigFolder folder;
    folder.Write("Base.dat", "[Setting]\nVersion=V1\nlanguage=CN\n");
    int waits = 0;
    // The file is completed while the reader waits, as when an installer
    // finishes writing it.
    const RetryWait completeTheFile = [&] {
        ++waits;
        // The wait writes the complete Base.dat, so the second read finds Brand.
        folder.Write("Base.dat", ConfigFolder::kBase);
    };
    SettingsTable settings;
    EXPECT_EQ(ReadBaseConfig(folder.path(), settings, completeTheFile), "");
    // Exactly one wait happens before the read succeeds.
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(settings.Get(L"Brand"), L"Acme");

    // Optional keys are not waited for; a value still empty after the wait fails.
    waits = 0;
    const RetryWait countOnly = [&] { ++waits; };
    folder.Write("Base.dat", "[Setting]\nBrand=Acme\nVersion=V1\n");
    EXPECT_EQ(ReadBaseConfig(folder.path(), settings, countOnly), "ReadBaseCfg err 3");
    // The reader waits only once even though the value stays empty, so it does not keep retrying.
    EXPECT_EQ(waits, 1);
}

struct ArchiveCase {
    const char* name;
    void (*damage)(ConfigFolder&);
    const char* error;
};

// A valid ZIP of the complete entries, without the scrambling that Recovery.dat needs.
std::string PlainZip() { return BuildZipArchive(ConfigFolder::CompleteEntries()); }

TEST(AppConfigLoad, ArchiveFaultsGiveTheirErrors) {
    // The error number follows the step that fails: 1 for no Recovery.dat, 2 for no readable
    // scrambled archive, 4 for no usable VerCfg.txt for the brand, and 5 for no usable language.
    const ArchiveCase cases[] = {
        {"no Recovery.dat", [](ConfigFolder& f) { std::remove(f.Sub("Recovery.dat").c_str()); },
         "GetSoftCfgFromFile err 1"},
        {"empty file", [](ConfigFolder& f) { f.Write("Recovery.dat", ""); }, "GetSoftCfgFromFile err 2"},
        {"text, not an archive", [](ConfigFolder& f) { f.Write("Recovery.dat", "not an archive at all\n"); },
         "GetSoftCfgFromFile err 2"},
        {"a ZIP left unscrambled", [](ConfigFolder& f) { f.Write("Recovery.dat", PlainZip()); },
         "GetSoftCfgFromFile err 2"},
        {"cut in half",
         [](ConfigFolder& f) {
             const std::string whole = BuildRecoveryFile(ConfigFolder::CompleteEntries());
             // Half of the scrambled file is no longer a whole archive.
             f.Write("Recovery.dat", whole.substr(0, whole.size() / 2));
         },
         "GetSoftCfgFromFile err 2"},
        {"no VerCfg.txt",
         [](ConfigFolder& f) { f.WriteArchive({{"Lang/CN.txt", Utf16File(L"Hello: 你好\r\n")}}); },
         "GetSoftCfgFromFile err 4"},
        {"VerCfg.txt of another brand",
         [](ConfigFolder& f) {
             // VerCfg.txt is looked up under the Brand folder, which is Acme here, so the same
             // entry under Other is not found.
             f.WriteArchive({{"Other/VerCfg.txt", Utf16File(L"Default-Web: x\r\n")},
                             {"Lang/CN.txt", Utf16File(L"Hello: 你好\r\n")}});
         },
         "GetSoftCfgFromFile err 4"},
        {"VerCfg.txt damaged (CRC)",
         [](ConfigFolder& f) {
             std::string zip = PlainZip();
             // The first entry's data starts after its 30-byte header and name.
             const size_t data = 30 + std::string("Acme/VerCfg.txt").size();
             // XOR with 0x55 changes the byte, so the entry's stored CRC no longer matches its
             // data.
             zip[data + 2] = static_cast<char>(zip[data + 2] ^ 0x55);
             // Scrambling afterwards keeps the outer format valid, so the failure comes from the
             // damaged entry rather than from the archive.
             ScrambleRecoveryBytes(zip);
             f.Write("Recovery.dat", zip);
         },
         "GetSoftCfgFromFile err 4"},
        {"no Lang entry for the language",
         [](ConfigFolder& f) {
             // The archive has only an EN entry, while the language is CN.
             f.WriteArchive({{"Acme/VerCfg.txt", Utf16File(L"Default-Web: x\r\n")},
                             {"Lang/EN.txt", Utf16File(L"Hello: Hello\r\n")}});
         },
         "GetSoftCfgFromFile err 5"},
        {"no main language file", [](ConfigFolder& f) { std::remove(f.Sub("CN.txt").c_str()); },
         "GetSoftCfgFromFile err 5"},
        {"main language file without an entry",
         [](ConfigFolder& f) { f.WriteText("CN.txt", L"// only a note\r\nno colon here\r\n"); },
         "GetSoftCfgFromFile err 5"},
        {"language code that is a path",
         [](ConfigFolder& f) { f.Write("Base.dat", "[Setting]\nBrand=Acme\nVersion=V1\nlanguage=../CN\n"); },
         "GetSoftCfgFromFile err 5"},
    };
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigFolder folder;
        folder.WriteComplete();
        c.damage(folder);
        AppConfig config;
        // After any failure the config stays unloaded and its texts are empty.
        EXPECT_EQ(config.Load(folder.path(), kNoWait), c.error);
        EXPECT_FALSE(config.IsLoaded());
        EXPECT_EQ(config.Text(L"Hello"), L"");
    }
}

TEST(AppConfigLoad, ACompleteFolderLoadsAndAFailedReloadChangesNothing) {
    ConfigFolder folder;
    folder.WriteComplete();
    std::vector<std::string> misses;
    AppConfig config(Collect(misses));
    ASSERT_EQ(config.Load(folder.path(), kNoWait), "");
    EXPECT_TRUE(config.IsLoaded());
    EXPECT_EQ(config.Folder(), folder.path());
    // The language code comes from the loaded folder's Base.dat.
    EXPECT_EQ(config.LanguageCode(), "CN");
    EXPECT_EQ(config.Setting(L"Brand"), L"Acme");
    // Soft values come from the archive's VerCfg.txt for this version.
    EXPECT_EQ(config.SoftConfigText(L"Web"), L"https://acme.example/");
    EXPECT_EQ(config.SoftConfigText(L"QQ"), L"12345");
    // Text lookups ignore case too, so "hello" finds Hello.
    EXPECT_EQ(config.Text(L"hello"), L"你好");
    EXPECT_TRUE(misses.empty());

    ConfigFolder broken;
    // A folder with no Base.dat fails at the first step, and the values from the earlier load
    // remain.
    EXPECT_EQ(config.Load(broken.path(), kNoWait), "ReadBaseCfg err 1");
    EXPECT_EQ(config.Folder(), folder.path());
    EXPECT_EQ(config.Setting(L"Brand"), L"Acme");
    EXPECT_EQ(config.Text(L"Hello"), L"你好");
}

TEST(AppConfigLanguage, TheExtensionFileOverridesTheMainFile) {
    ConfigFolder folder;
    folder.WriteComplete();
    // The extension file for the language is read after CN.txt, and its values replace those of
    // the main file.
    folder.WriteText("CN_ext.txt", L"hello: 您好\r\nExtra: 附加\r\n");
    AppConfig config;
    ASSERT_EQ(config.Load(folder.path(), kNoWait), "");
    EXPECT_EQ(config.Text(L"Hello"), L"您好");
    EXPECT_EQ(config.Text(L"Extra"), L"附加");
    // Keys found only in the main file stay.
    EXPECT_EQ(config.Text(L"OnlyCn"), L"只有中文");
    // Overriding replaces in place: the table keeps one entry per key.
    EXPECT_EQ(config.Language().Size(), 3u);
}

TEST(AppConfigLanguage, ASwitchKeepsEntriesTheNewLanguageLacksAndAFailedOneChangesNothing) {
    ConfigFolder folder;
    folder.WriteComplete();
    AppConfig config;
    ASSERT_EQ(config.Load(folder.path(), kNoWait), "");

    ASSERT_TRUE(config.SwitchLanguage("EN"));
    EXPECT_EQ(config.LanguageCode(), "EN");
    // The switch also rewrites the language setting.
    EXPECT_EQ(config.Setting(L"language"), L"EN");
    EXPECT_EQ(config.Text(L"Hello"), L"Hello");
    EXPECT_EQ(config.Text(L"OnlyEn"), L"English only");
    // Entries that EN lacks stay from CN.
    EXPECT_EQ(config.Text(L"OnlyCn"), L"只有中文");

    // CN.txt now has no entry, so switching back to CN fails like the other codes: FR has no file,
    // "../EN" is a path and "" is empty.
    folder.WriteText("CN.txt", L"// emptied\r\n");
    for (const char* code : {"CN", "FR", "../EN", ""}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(config.SwitchLanguage(code));
        // A failed switch keeps EN and its texts.
        EXPECT_EQ(config.LanguageCode(), "EN");
        EXPECT_EQ(config.Text(L"Hello"), L"Hello");
    }
}

TEST(SoftConfig, TheOwnVersionComesFirstThenDefault) {
    std::vector<std::string> misses;
    SoftConfig config(Collect(misses));
    // Each key in the VerCfg text is a version or Default, then a hyphen, then the name.
    config.Load(L"V1", Utf16File(L"Default-Web: https://default.example/\r\n"
                                 L"V1-Web: https://v1.example/\r\n"
                                 L"Default-Help: https://help.example/\r\n"
                                 L"V2-QQ: 555\r\n"
                                 L"Default-NeedUpdate:\r\n"));
    // V1-Web wins over Default-Web because the config's own version comes first.
    EXPECT_EQ(config.Text(L"Web"), L"https://v1.example/");
    EXPECT_EQ(config.Text(L"help"), L"https://help.example/");
    EXPECT_EQ(config.Text(L"HELP:"), L"https://help.example/");
    // A key that is present with an empty value is not reported as a miss.
    EXPECT_EQ(config.Text(L"NeedUpdate"), L"");  // present, only empty
    EXPECT_TRUE(misses.empty());

    // V2-QQ belongs to another version, so the lookup for V1 misses and is reported once.
    EXPECT_EQ(config.Text(L"QQ"), L"");  // only another edition has it
    // The miss line joins the version and the key without a separator.
    EXPECT_EQ(misses, std::vector<std::string>{"****** Get soft cfg failed: V1QQ"});
}

TEST(SoftConfig, AMissGoesToTheRunLog) {
    RunSandbox sandbox;
    // Without a MissLog, misses go to log.txt in the run folder.
    SoftConfig config;
    config.Load(L"V1", Utf16File(L"Default-Web: x\r\n"));
    // Merge adds entries from further text to those already loaded.
    config.Merge(L"V1-WebParam: https://notice.example/\r\n");
    EXPECT_EQ(config.Text(L"WebParam"), L"https://notice.example/");
    EXPECT_EQ(config.Text(L"MustUpdate"), L"");
    // Only the miss is logged; the WebParam lookup that succeeded adds nothing.
    EXPECT_EQ(sandbox.RunFileLines("log.txt"), std::vector<std::string>{"****** Get soft cfg failed: V1MustUpdate"});
}

struct UiLanguageCase {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool chinese;
};

TEST(ConfigFailure, TheMessageFollowsTheUserInterfaceLanguage) {
    // The variables are checked in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and the first
    // one that is set and not empty decides; a zh value means Chinese, and a null entry stands for
    // an unset variable.
    const UiLanguageCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", true},
        {nullptr, nullptr, nullptr, "C", false},
        {nullptr, nullptr, "en_US.UTF-8", "zh_CN.UTF-8", false},
        {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", nullptr, true},
        {"zh_CN:en", nullptr, nullptr, "en_US.UTF-8", true},
        {"", nullptr, nullptr, "zh_HK.UTF-8", true},
    };
    for (const UiLanguageCase& c : cases) {
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + (c.lcAll ? c.lcAll : "-") + " " +
                     (c.lcMessages ? c.lcMessages : "-") + " " + (c.lang ? c.lang : "-"));
        EnvOverride env;
        env.Set("LANGUAGE", c.language);
        env.Set("LC_ALL", c.lcAll);
        env.Set("LC_MESSAGES", c.lcMessages);
        env.Set("LANG", c.lang);
        EXPECT_EQ(UserInterfaceIsChinese(), c.chinese);
    }
    // One fixed caption and text are used for each value of the flag.
    const ConfigFailureMessage chinese = ConfigFailureMessageFor(true);
    EXPECT_EQ(chinese.caption, L"警告");
    EXPECT_EQ(chinese.text, L"抱歉，获取软件配置失败，请重新安装我们软件！");
    const ConfigFailureMessage english = ConfigFailureMessageFor(false);
    EXPECT_EQ(english.caption, L"Warning");
    EXPECT_EQ(english.text, L"Get software configuration failed. Please setup software again!");
}

TEST(ConfigFailure, TheRunLogGetsTheRunIdAndTheErrorText) {
    RunSandbox sandbox;
    // The logged line puts two spaces between the run id and the error text.
    LogConfigFailure("1A2B3C", "GetSoftCfgFromFile err 4");
    EXPECT_EQ(sandbox.RunFileLines("log.txt"),
              std::vector<std::string>{"Get config failed! ID: 1A2B3C  GetSoftCfgFromFile err 4"});
}

}  // namespace
