// The config and text commands, run as the real program (the configuration is
// process-wide state, so each run gets a process of its own).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "command_output.h"
#include "env_override.h"
#include "platform/path_util.h"
#include "config/recovery_archive_writer.h"
#include "config/utf16_text.h"
#include "temp_folder.h"

namespace {

// Runs the tarvenix binary with `args` (environment inherited).
CommandOutput RunTarvenix(const std::vector<std::string>& args) { return RunProgram(TARVENIX_BINARY, args); }

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& each : lines)
        if (each == line) return true;
    return false;
}

class ConfigCommands : public ::testing::Test {
protected:
    ConfigCommands() {
        // The user's own folders stay out of it.
        env.Set("XDG_CONFIG_HOME", home.Sub("config"));
        env.Set("XDG_DATA_HOME", home.Sub("data"));
        env.Set("TARVENIX_APP_DIR", nullptr);
    }

    const std::string built = platform::FolderOf(TARVENIX_BINARY);
    TempFolder home;
    EnvOverride env;
};

TEST_F(ConfigCommands, ConfigShowsWhereEachFileWasFoundAndWhatLoaded) {
    const CommandOutput result = RunTarvenix({"config", "--show"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = SplitLines(result.out);
    EXPECT_TRUE(Contains(lines, "Base.dat: " + platform::JoinPath(built, "Base.dat")));
    EXPECT_TRUE(Contains(lines, "Recovery.dat: " + platform::JoinPath(built, "Recovery.dat")));
    EXPECT_TRUE(Contains(lines, "CN.txt: " + platform::JoinPath(built, "CN.txt")));
    EXPECT_TRUE(Contains(lines, "EN.txt: " + platform::JoinPath(built, "EN.txt")));
    EXPECT_TRUE(Contains(lines, "CN_ext.txt: not found (" + platform::JoinPath(built, "CN_ext.txt") + ")"));
    const std::string userFolder = home.Sub("config/tarvenix");
    EXPECT_TRUE(Contains(lines, "TarvenixIphone.ini: not found (" + userFolder + "/TarvenixIphone.ini)"));
    EXPECT_TRUE(Contains(lines, "registry.ini: not found (" + userFolder + "/registry.ini)"));
    EXPECT_TRUE(Contains(lines, "brand: Tarvenix"));
    EXPECT_TRUE(Contains(lines, "language: CN"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("language keys: ", 0), 0u) << lines.back();

    const CommandOutput brief = RunTarvenix({"config"});
    EXPECT_EQ(brief.code, 0);
    EXPECT_EQ(SplitLines(brief.out).size(), 4u);
}

TEST_F(ConfigCommands, AnotherFolderIsReadThroughTheEnvironment) {
    TempFolder folder;
    env.Set("TARVENIX_APP_DIR", folder.path());
    std::ofstream(folder.Sub("Base.dat")) << "[Setting]\nBrand=Acme\nVersion=V1\nlanguage=EN\n";

    CommandOutput result = RunTarvenix({"config"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tarvenix config: GetSoftCfgFromFile err 1\n");

    std::ofstream(folder.Sub("Recovery.dat"), std::ios::binary)
        << BuildRecoveryFile({{"Acme/VerCfg.txt", EncodeUtf16LeWithBom(L"Default-Web: x\r\n")},
                              {"Lang/EN.txt", EncodeUtf16LeWithBom(L"x: x\r\n")}});
    std::ofstream(folder.Sub("EN.txt"), std::ios::binary)
        << EncodeUtf16LeWithBom(L"Hello: Hello there\r\nhello: Hi // a note\r\n");
    result = RunTarvenix({"config"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "brand: Acme\nversion: V1\nlanguage: EN\nlanguage keys: 1\n");

    result = RunTarvenix({"text", "HELLO:"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "Hi\n");
    // CN is not in this folder's archive.
    result = RunTarvenix({"text", "Hello", "--lang", "CN"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "tarvenix text: language CN cannot be loaded\n");
}

TEST_F(ConfigCommands, TextPrintsTheTextOfEitherLanguage) {
    EnvOverride locale;  // a Chinese terminal
    locale.Set("LC_ALL", nullptr);
    locale.Set("LANG", "zh_CN.UTF-8");
    CommandOutput result = RunTarvenix({"text", "SureWantQuit"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "确定要退出吗？\n");
    result = RunTarvenix({"text", "surewantquit:", "--lang", "EN"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "Do you really want to quit?\n");
    result = RunTarvenix({"text", "NoSuchKey"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "\n");
}

TEST_F(ConfigCommands, UsageErrors) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"text"}, {"text", "A", "B"}, {"text", "A", "--lang"}, {"text", "A", "--lang", "../CN"},
             {"config", "--json"}}) {
        SCOPED_TRACE(args.back());
        const CommandOutput result = RunTarvenix(args);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(SplitLines(result.err).size(), 1u);
    }
}

}  // namespace
