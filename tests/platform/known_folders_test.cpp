#include "platform/known_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "env_override.h"
#include "platform/path_util.h"

namespace {

TEST(KnownFolders, FollowTheXdgVariables) {
    EnvOverride env;
    env.Set("XDG_DATA_HOME", "/x/data/");
    env.Set("XDG_CONFIG_HOME", "/x/config");
    env.Set("XDG_CACHE_HOME", "/x/cache");
    env.Set("XDG_RUNTIME_DIR", "/x/run");
    EXPECT_EQ(platform::UserDataFolder(), "/x/data");
    EXPECT_EQ(platform::UserConfigFolder(), "/x/config/tarvenix");
    EXPECT_EQ(platform::UserCacheFolder(), "/x/cache/tarvenix");
    EXPECT_EQ(platform::RuntimeFolder(), "/x/run");
    EXPECT_EQ(platform::SystemBackupFolder(), "/x/data/Apple Computer/MobileSync/Backup");
}

TEST(KnownFolders, FallBackToHomeWhenUnsetOrRelative) {
    EnvOverride env;
    env.Set("HOME", "/home/someone");
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("XDG_CONFIG_HOME", "relative/config");  // ignored, as the XDG rules say
    env.Set("XDG_CACHE_HOME", "");
    env.Set("XDG_RUNTIME_DIR", nullptr);
    env.Set("TMPDIR", "/var/tmp");
    EXPECT_EQ(platform::UserDataFolder(), "/home/someone/.local/share");
    EXPECT_EQ(platform::UserConfigFolder(), "/home/someone/.config/tarvenix");
    EXPECT_EQ(platform::UserCacheFolder(), "/home/someone/.cache/tarvenix");
    EXPECT_EQ(platform::RuntimeFolder(), "/var/tmp");
    EXPECT_EQ(platform::SystemBackupFolder(), "/home/someone/.local/share/Apple Computer/MobileSync/Backup");
}

TEST(KnownFolders, ApplicationFolderHoldsTheRunningProgram) {
    const std::string folder = platform::ApplicationFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(platform::FileExists(platform::JoinPath(folder, platform::FileNameOf(program_invocation_name))));
}

TEST(KnownFolders, ScratchFolderIsCreatedPrivate) {
    const std::string folder = platform::ScratchFolder();
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
}

}  // namespace
