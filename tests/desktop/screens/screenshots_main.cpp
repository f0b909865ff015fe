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

#include "shell/desktop/main_window_messages.h"
#include "desktop/screens/screenshot_options.h"
#include "desktop/support/desktop_fixture.h"
#include "desktop/support/holding_sink.h"
#include "desktop/support/window_driver.h"
#include "config/app_config.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/main_frame.h"
#include "shell/desktop/export_report_notice.h"
#include "model/empty_result.h"
#include "shell/ui/ui_skin.h"

namespace fs = std::filesystem;
using namespace testing_ui;

namespace {

bool Save(QWidget* window, const std::string& folder, const std::string& name) {
    return SaveScreenshot(window, folder + "/" + name + ".png");
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotOptions options;
    if (!ReadScreenshotOptions(argc, argv, "tarvenix_screenshots", options)) return 2;
    const std::string& scale = options.scale;
    const std::string& language = options.language;
    QApplication application(argc, argv);
    ui::SetSkinFolder(TARVENIX_SKIN_DIR);

    const std::string& out = options.out;
    DesktopSession session;
    ApplyScreenshotLanguage(options);
    const std::string prefix = language + "-x" + scale + "-";

    CMainFrame frame({session.AppFolder(), DesktopSession::DemoBackup()});
    if (!frame.Init()) return 1;
    frame.SwitchLanguage(language == "EN" ? 1 : 0);
    frame.show();
    bool ok = Save(&frame, out, prefix + "1-start");

    Click(&frame, "btn_recovery_now");
    ok = frame.Ctl().IsVisible("extapps") && Save(&frame, out, prefix + "2-categories") && ok;

    HoldingSink holding(frame);
    frame.DataView()->SetMessageTarget(&holding);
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
    frame.DataView()->SetMessageTarget(frame.FrameMessageTarget());

    // The four reasons a result page is empty.
    const std::string stored = DesktopSession::DemoBackup() + "/31/31bb7ba8914766d4ba40d6dfb6113c8b614be442";
    const EmptyResult reasons[] = {
        {EmptyKind::kNoData, "", "", ""},
        {EmptyKind::kFileMissing, stored, "HomeDomain/Library/AddressBook/AddressBook.sqlitedb", ""},
        {EmptyKind::kStoreUnreadable, stored, "HomeDomain/Library/AddressBook/AddressBook.sqlitedb",
         "not a database (encrypted, or another kind of file)"},
        {EmptyKind::kNotSupported, "", "", ""},
    };
    for (const EmptyResult& why : reasons) {
        frame.ShowNothingFound(why);
        ok = frame.PageIndex() == kPageEmpty && Save(&frame, out, prefix + "5-empty-" + EmptyResultCode(why.kind)) && ok;
    }

    // The notices an export ends on: done, and failed midway.
    ExportReport done;
    done.ran = true;
    done.folder = session.Sub("export/Demo iPhone/2024-05-06/Messages");
    done.records = 300;
    done.files = 2;
    ExportReport failed = done;
    failed.records = 120;
    failed.files = 1;  // the page went in; its CSV file did not
    failed.Fail(done.folder + "/Messages.csv", "write: No space left on device");
    fs::create_directories(done.folder);
    for (const auto& [report, name] : {std::pair<const ExportReport*, const char*>{&done, "8-export-done"},
                                       {&failed, "9-export-failed"}}) {
        bool shown = false;
        WhenWindowShows("UINewdownWnd", [&, name = name](QWidget* notice) {
            shown = Save(notice, out, prefix + name);
            Click(notice, "no");
        });
        ShowExportNotice(&frame, *report);
        ok = shown && ok;
    }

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
