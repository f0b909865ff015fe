// One QApplication for every desktop test, on the offscreen platform unless
// the caller chose another (the screenshots run under Xvfb).
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "shell/ui/ui_skin.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ui::SetSkinFolder(TARVENIX_SKIN_DIR);
    ui::ApplySkin("CN");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
