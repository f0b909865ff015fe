// Where the export's folder chooser starts when no export folder is remembered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "env_override.h"
#include "platform/known_folders.h"
#include "temp_folder.h"

namespace {

TEST(DocumentsFolder, FollowsTheXdgSettingThenTheUserDirsFileThenHome) {
    TempFolder home;
    EnvOverride env;
    env.Set("HOME", home.path());
    env.Set("XDG_CONFIG_HOME", home.Sub("config"));
    env.Set("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(platform::DocumentsFolder(), home.Sub("Documents"));

    std::filesystem::create_directories(home.Sub("config"));
    std::ofstream(home.Sub("config/user-dirs.dirs")) << "# written by xdg-user-dirs-update\n"
                                                       << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(platform::DocumentsFolder(), home.Sub("Dokumente"));

    env.Set("XDG_DOCUMENTS_DIR", "/srv/docs/");
    EXPECT_EQ(platform::DocumentsFolder(), "/srv/docs");
}

}  // namespace
