// One QApplication for every desktop test, on the offscreen platform unless
// the caller chose another (the screenshots run under Xvfb).
#include <cstdlib>

#include <gtest/gtest.h>
#include <QApplication>

#include "shell/ui/ui_skin.h"
#include "temp_folder.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt's file dialog remembers its last folder under the user's settings;
    // the tests keep theirs out of the real ones.
    TempFolder settings;
    setenv("XDG_CONFIG_HOME", settings.path().c_str(), 1);
    QApplication application(argc, argv);
    ui::SetSkinFolder(TARVENIX_SKIN_DIR);
    ui::ApplySkin("CN");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
