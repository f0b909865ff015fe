// tarvenix_screenshots OUT_FOLDER [--scale N] [--lang CN|EN]: walks the main
// window through its screens on the demo backup and writes a PNG of each
// into OUT_FOLDER, for people to look at. Nothing is compared; the program
// fails only when a screen cannot be reached.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QPixmap>

#include "analysis/main_window_messages.h"
#include "desktop/support/desktop_fixture.h"
#include "desktop/support/holding_sink.h"
#include "desktop/support/window_driver.h"
#include "shell/app_config.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/main_frame.h"
#include "shell/ui/ui_skin.h"

namespace fs = std::filesystem;
using namespace testing_ui;

namespace {

bool Save(QWidget* window, const std::string& folder, const std::string& name) {
    Pump(150);  // lets layouts settle and pictures load before the grab
    const std::string path = folder + "/" + name + ".png";
    const bool saved = window->grab().save(QString::fromStdString(path));
    std::printf("%s %s\n", saved ? "wrote" : "could not write", path.c_str());
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvenix_screenshots OUT_FOLDER [--scale N] [--lang CN|EN]\n");
        return 2;
    }
    std::string scale = "1", language = "CN";
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--scale") scale = argv[i + 1];
        if (std::string(argv[i]) == "--lang") language = argv[i + 1];
    }
    setenv("QT_SCALE_FACTOR", scale.c_str(), 1);
    QApplication application(argc, argv);
    ui::SetSkinFolder(TARVENIX_SKIN_DIR);

    const std::string out = argv[1];
    fs::create_directories(out);
    DesktopSession session;
    ProcessConfig().SwitchLanguage(language);
    ui::ApplySkin(language);
    const std::string prefix = language + "-x" + scale + "-";

    CMainFrame frame({session.AppFolder(), DesktopSession::DemoBackup()});
    if (!frame.Init()) return 1;
    frame.SwitchLanguage(language == "EN" ? 1 : 0);
    frame.show();
    bool ok = Save(&frame, out, prefix + "1-start");

    Click(&frame, "btn_recovery_now");
    ok = frame.Ctl().IsVisible("extapps") && Save(&frame, out, prefix + "2-categories") && ok;

    HoldingSink holding(frame);
    SetMainWindowSink(&holding);
    Click(&frame, "btn_type5");
    ok = frame.Ctl().IsVisible("recoverying") && Save(&frame, out, prefix + "3-progress") && ok;
    frame.DataView()->WaitForAnalysis();
    holding.Release();

    ok = WaitUntil([&] { return frame.PageIndex() == kPageResults; }) && Save(&frame, out, prefix + "4-results") && ok;

    Click(frame.DataView(), "btn_msgback");
    ok = WaitUntil([&] { return frame.PageIndex() == kPageCategories; }) && ok;
    Click(&frame, "btn_type0");
    ok = WaitUntil([&] { return frame.PageIndex() == kPageEmpty; }) && Save(&frame, out, prefix + "5-nothing-found") &&
         ok;
    frame.DataView()->WaitForAnalysis();
    SetMainWindowSink(nullptr);

    // Two of the dialogs: the quit prompt (declined) and the About window.
    bool prompted = false;
    WhenWindowShows("UINewdownWnd", [&](QWidget* prompt) {
        prompted = Save(prompt, out, prefix + "6-quit-prompt");
        Click(prompt, "no");
    });
    Click(&frame, "btn_close");
    bool about = false;
    WhenWindowShows("AboutWnd", [&](QWidget* window) {
        about = Save(window, out, prefix + "7-about");
        Click(window, "closebtn");
    });
    Click(&frame, "btn_about");
    return ok && prompted && about ? 0 : 1;
}
