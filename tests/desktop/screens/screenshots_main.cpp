// tarvenix_screenshots OUT_FOLDER [--scale N] [--lang CN|EN]: walks the main
// window through its screens on the demo backup and writes a PNG of each
// into OUT_FOLDER, for people to look at. Nothing is compared; the program
// fails only when a screen cannot be reached.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>

#include "backup_twin.h"
#include "shell/desktop/main_window_messages.h"
#include "desktop/screens/screenshot_options.h"
#include "desktop/support/desktop_fixture.h"
#include "desktop/support/holding_sink.h"
#include "desktop/support/window_driver.h"
#include "config/app_config.h"
#include "runtime/single_instance.h"
#include "shell/desktop/backup_password_wnd.h"
#include "shell/desktop/backup_unlock_worker.h"
#include "shell/desktop/desktop_app.h"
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
    bool ok = Save(&frame, out, prefix + "01-start");
    // The tabs as the option buttons choose them, the chosen one highlighted.
    const struct {
        const char* option;
        const char* name;
    } tabs[] = {{"opt_recovery_from_device", "01a-device-tab"}, {"opt_recovery_for_pc_data", "01b-computer-tab"}};
    for (const auto& tab : tabs) {
        ok = Click(&frame, tab.option) && Save(&frame, out, prefix + tab.name) && ok;
    }
    ok = Click(&frame, "opt_recovery_from_itunes") && ok;

    // The menus, popped up where the user opens them.
    const auto menu = [&](ui::Menu& shown, const std::string& name) {
        shown.Popup(frame.mapToGlobal(QPoint(frame.width() - 260, 40)));
        const bool saved = WaitUntil([&] { return shown.Widget()->isVisible(); }) && Save(shown.Widget(), out, name);
        shown.Widget()->hide();
        return saved;
    };
    ok = menu(frame.SystemMenu(), prefix + "01c-menu") && ok;
    ok = menu(frame.TitleMenu(), prefix + "01d-caption-menu") && ok;

    // The folder picker of "choose folder", cancelled.
    bool picker = false;
    WhenWindowShows("FolderPicker", [&](QWidget* window) {
        picker = Save(window, out, prefix + "01e-folder-picker");
        QMetaObject::invokeMethod(window, "reject");
    });
    Click(&frame, "btn_choose_folder");
    ok = picker && ok;

    Click(&frame, "btn_recovery_now");
    ok = frame.Ctl().IsVisible("extapps") && Save(&frame, out, prefix + "02-categories") && ok;

    HoldingSink holding(frame);
    frame.DataView()->SetMessageTarget(&holding);
    Click(&frame, "btn_type5");
    ok = frame.Ctl().IsVisible("recoverying") && Save(&frame, out, prefix + "03-progress") && ok;
    // Closing while the analysis runs asks first (declined).
    bool prompted = false;
    WhenWindowShows("UINewdownWnd", [&](QWidget* prompt) {
        prompted = Save(prompt, out, prefix + "03a-quit-prompt");
        Click(prompt, "no");
    });
    Click(&frame, "btn_close");
    ok = prompted && ok;
    frame.DataView()->WaitForAnalysis();
    holding.Release();
    ok = WaitUntil([&] { return frame.PageIndex() == kPageResults; }) && Save(&frame, out, prefix + "04-messages") && ok;

    // The result pages of contacts and calls, and a category that finds nothing.
    const struct {
        int category;
        int page;
        const char* name;
    } results[] = {{4, kPageResults, "05-contacts"}, {3, kPageResults, "06-calls"}, {0, kPageEmpty, "07-nothing-found"}};
    for (const auto& result : results) {
        Click(frame.DataView(), "btn_msgback");
        ok = WaitUntil([&] { return frame.PageIndex() == kPageCategories; }) && ok;
        Click(&frame, "btn_type" + std::to_string(result.category));
        ok = WaitUntil([&] { return frame.PageIndex() == result.page; }) && Save(&frame, out, prefix + result.name) &&
             ok;
        frame.DataView()->WaitForAnalysis();
    }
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
        ok = frame.PageIndex() == kPageEmpty && Save(&frame, out, prefix + "07-empty-" + EmptyResultCode(why.kind)) &&
             ok;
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
    for (const auto& [report, name] : {std::pair<const ExportReport*, const char*>{&done, "07a-export-done"},
                                       {&failed, "07b-export-failed"}}) {
        bool shown = false;
        WhenWindowShows("UINewdownWnd", [&, name = name](QWidget* notice) {
            shown = Save(notice, out, prefix + name);
            Click(notice, "no");
        });
        ShowExportNotice(&frame, *report);
        ok = shown && ok;
    }

    // The dialogs: About, the backup root chooser, the missing backup folder
    // and the second start's notice.
    const auto dialog = [&](const char* className, const std::string& name, const char* closeButton,
                            const std::function<void()>& open) {
        bool saved = false;
        WhenWindowShows(className, [&](QWidget* window) {
            saved = Save(window, out, name);
            Click(window, closeButton);
        });
        open();
        return saved;
    };
    const auto trigger = [&](const char* name) {
        for (QAction* item : frame.SystemMenu().Items())
            if (item->objectName().compare(QString(name), Qt::CaseInsensitive) == 0) item->trigger();
    };
    ok = dialog("AboutWnd", prefix + "08-about", "closebtn", [&] { Click(&frame, "btn_about"); }) && ok;
    ok = dialog("DirSelectWnd", prefix + "09-backup-root", "btn_Cancel", [&] { trigger("ChangeBackupDir"); }) && ok;
    ok = dialog("UINewdownWnd", prefix + "10-backup-folder-missing", "confirm", [&] { trigger("BakDir"); }) && ok;
    ok = dialog("UINewdownWnd", prefix + "11-already-running", "confirm", [&] {
        fs::create_directories(session.Sub("instance"));
        SingleInstance first(session.Sub("instance"));
        SingleInstance second(session.Sub("instance"));
        first.Claim("tarvenix gui");
        ClaimInstanceOrNotify(second, "tarvenix gui");
    }) && ok;

    // The password of an encrypted backup: asked, checked (enough rounds for
    // the check to be seen) and wrong.
    BackupEncryption how;
    how.passwordRounds = 2'000'000;
    const std::string encrypted =
        WriteBackupTwin(DesktopSession::DemoBackup(), session.Sub("encrypted"), ManifestKind::Sqlite, &how);
    BackupUnlockWorker worker;
    CBackupPasswordWnd password(encrypted, worker);
    bool asked = false;
    WhenWindowShows("BackupPasswordWnd", [&](QWidget* window) {
        asked = Save(window, out, prefix + "12-backup-password");
        window->findChild<QLineEdit*>("password")->setText("not the password");
        asked = Click(window, "confirm") && Save(window, out, prefix + "12a-backup-password-checking") && asked;
        asked = WaitUntil([&] { return !password.Checking(); }) &&
                Save(window, out, prefix + "12b-backup-password-wrong") && asked;
        Click(window, "cancel");
    });
    ok = password.DoModal(&frame) == CBackupPasswordWnd::kCancelled && asked && ok;
    return ok ? 0 : 1;
}
