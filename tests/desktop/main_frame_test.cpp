// The main window driven as a user drives it: the demo backup picked from
// the list, a category chosen, the analysis watched to its result page, the
// selection exported; the language switch; the second start.
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "shell/desktop/main_window_messages.h"
#include "desktop/support/desktop_fixture.h"
#include "desktop/support/holding_sink.h"
#include "desktop/support/visible_texts.h"
#include "desktop/support/window_driver.h"
#include "backup/backup_time_text.h"
#include "extract/product_language.h"
#include "platform/known_folders.h"
#include "platform/text_codec.h"
#include "view/window_title_text.h"
#include "platform/ini_file.h"
#include "config/app_config.h"
#include "shell/desktop/desktop_app.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/main_frame.h"
#include "shell/desktop/xmsg_list.h"
#include "config/language_text.h"
#include "runtime/single_instance.h"
#include "config/text_fields.h"
#include "shell/ui/ui_list.h"
#include "shell/ui/ui_skin.h"
#include "folder_fingerprint.h"
#include "config/user_settings_file.h"

namespace fs = std::filesystem;
using namespace testing_ui;

namespace {

// Fixture for every test: session_ is declared before frame_, so it is built first and destroyed
// last, and the window never outlives the folders it was opened on. Each test starts from a fresh
// frame showing the start screen for the demo backup.
class MainFrameTest : public ::testing::Test {
protected:
    // An ASSERT here ends SetUp, and gtest then skips the test body. Init must succeed before
    // show(), because the tests read controls that Init sets up.
    void SetUp() override {
        frame_ = std::make_unique<CMainFrame>(CMainFrame::Options{session_.AppFolder(), DesktopSession::DemoBackup()});
        ASSERT_TRUE(frame_->Init());
        frame_->show();
    }
    // Runs even after a failed ASSERT, so leftover modal prompts are closed before the frame is
    // destroyed.
    void TearDown() override {
        // Whatever prompt a failed step left open must not outlive the test.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != frame_.get() && window->isVisible()) window->close();
        // Destroys the window here, while session_ still holds its folders; the member destructors
        // would otherwise run in reverse order anyway.
        frame_.reset();
    }

    // Finds a named child through the frame's control map; tests that depend on the list existing
    // check the result for null first.
    QListWidget* List(const char* name) { return frame_->Ctl().FindAs<QListWidget>(name); }
    bool Visible(const char* name) { return frame_->Ctl().IsVisible(name); }

    // From the start screen to the result page of `category`.
    void AnalyseDemo(int category) {
        // An ASSERT inside this void helper returns only from the helper, so callers keep running
        // after a failure here and should check the page themselves.
        ASSERT_TRUE(Click(frame_.get(), "btn_recovery_now"));
        ASSERT_TRUE(Visible("extapps"));
        ASSERT_TRUE(Click(frame_.get(), "btn_type" + std::to_string(category)));
        // Leaving the progress page can land on either the result page or the empty page,
        // depending on the category; callers then check PageIndex for the one they expect.
        ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() != kPageProgress; }));
    }

    DesktopSession session_;
    std::unique_ptr<CMainFrame> frame_;
};

// The backup given in Options must be row 0 of the list, be selected, and leave tab 1 of tl_main
// showing.
TEST_F(MainFrameTest, NamedBackupIsListedFirstAndSelected) {
    QListWidget* backups = List("itunes_list");
    ASSERT_NE(backups, nullptr);
    ASSERT_GE(backups->count(), 1);
    EXPECT_EQ(backups->currentRow(), 0);
    EXPECT_EQ(frame_->BackupList().front().folder, DesktopSession::DemoBackup());
    EXPECT_EQ(frame_->Ctl().CurrentTab("tl_main"), 1);
    // The size job fills the row's size label from its own thread.
    const ui::List rows(backups);
    // WaitUntil polls, because the size label is written asynchronously and may still be empty
    // right after SetUp.
    EXPECT_TRUE(WaitUntil([&] { return !rows.Row(0).Text("item_file_size").empty(); }));
}

TEST_F(MainFrameTest, NothingSelectedKeepsTheStartScreen) {
    // Row -1 clears the selection, so there is no backup for btn_recovery_now to open; the start
    // list stays visible and BackupPath stays empty.
    List("itunes_list")->setCurrentRow(-1);
    EXPECT_TRUE(Click(frame_.get(), "btn_recovery_now"));
    EXPECT_TRUE(Visible("l_list"));
    EXPECT_FALSE(Visible("extapps"));
    EXPECT_TRUE(frame_->BackupPath().empty());
}

TEST_F(MainFrameTest, MessagesReachTheResultPageAndExport) {
    // Category 5 of the demo backup has conversations, so the analysis must end on the result page
    // rather than the empty page.
    AnalyseDemo(5);
    EXPECT_EQ(frame_->PageIndex(), kPageResults);
    EXPECT_TRUE(Visible("ChatHistory"));
    EXPECT_TRUE(Visible("selectbar"));
    EXPECT_FALSE(Visible("recoverying"));
    // The result page's heading copies the caption of the category button that was clicked.
    EXPECT_EQ(frame_->Ctl().Text("Lab_type"), frame_->Ctl().Text("btn_type5"));
    // The progress page showed the category's own picture.
    EXPECT_FALSE(frame_->Ctl().FindAs<QLabel>("btn_img")->pixmap().isNull());

    CXMsgList* conversations = frame_->DataView()->Partners();
    ASSERT_GT(conversations->Count(), 1);
    // Conversations with deleted messages are listed first; the items of the
    // first one appear on the right.
    EXPECT_GT(frame_->DataView()->Items()->Count(), 0);

    // Checking two rows updates the selection label to show a count of 2 and the total from
    // TotalCount.
    conversations->Row(0).FindAs<QCheckBox>("selectitem")->setChecked(true);
    conversations->Row(1).FindAs<QCheckBox>("selectitem")->setChecked(true);
    const int total = frame_->DataView()->TotalCount();
    EXPECT_EQ(frame_->Ctl().Text("selnumber"), L"已选 2 条，共 " + std::to_wstring(total) + L" 条");

    const std::string out = session_.Sub("out");
    // Each handler is registered before the click that opens its window, because the dialogs are
    // modal and the click does not return until they are answered. This one points the export at a
    // folder inside the session.
    WhenWindowShows("DirSelectWnd", [&](QWidget* chooser) {
        chooser->findChild<QLineEdit*>("SavePath")->setText(QString::fromStdString(out));
        Click(chooser, "btn_OK");
    });
    // The export ends on a notice saying what went where; its first button opens the folder.
    std::wstring notice;
    // A second handler reads the finishing notice and answers "yes", which opens the export
    // folder.
    WhenWindowShows("UINewdownWnd", [&](QWidget* window) {
        notice = window->findChild<QLabel*>("msessage")->text().toStdWString();
        Click(window, "yes");
    });
    ASSERT_TRUE(Click(frame_->DataView(), "btn_recopvery_to_pc"));
    // Export finishes asynchronously. The test waits for two openings in the file manager, and the
    // next lines expect both to be the same exported folder.
    ASSERT_TRUE(WaitUntil([&] { return session_.OpenedByFileManager().size() == 2; }));

    const fs::path exported = session_.OpenedByFileManager().front();
    EXPECT_EQ(session_.OpenedByFileManager().back(), exported.string());
    // Two conversations' messages, in the CSV file and the page.
    EXPECT_EQ(notice.rfind(L"已导出 ", 0), 0u) << QString::fromStdWString(notice).toStdString();
    EXPECT_NE(notice.find(L"共 2 个文件，保存在 " + QString::fromStdString(exported.string()).toStdWString()),
              std::wstring::npos)
        << QString::fromStdWString(notice).toStdString();
    // The exported folder must lie under the chosen output folder, so a prefix match on the path
    // string is enough.
    EXPECT_EQ(exported.string().rfind(out, 0), 0u) << exported;
    // Searches every subfolder. Each comparison gives a bool that adds 0 or 1, so the counters
    // count matching files.
    int csv = 0, html = 0, markers = 0;
    for (const auto& entry : fs::recursive_directory_iterator(exported)) {
        csv += entry.path().extension() == ".csv";
        html += entry.path().extension() == ".html";
        markers += entry.path().filename() == "DeleteFlag.png";
    }
    EXPECT_GE(csv, 1);
    EXPECT_GE(html, 1);
    // The deleted rows' marker comes from the skin beside the program.
    EXPECT_EQ(markers, 1);
    // Once the export has finished, its progress window must be gone.
    EXPECT_EQ(FindTopLevel("CProgressWnd"), nullptr);
}

TEST_F(MainFrameTest, CategoryWithoutRecordsShowsTheEmptyPage) {
    // The chat stores are not read yet: the page says so, not "nothing found".
    AnalyseDemo(0);
    EXPECT_EQ(frame_->PageIndex(), kPageEmpty);
    EXPECT_TRUE(Visible("EmptyData"));
    EXPECT_EQ(frame_->Ctl().Text("emptymsg"), LanguageText(L"EmptyDataNotSupported"));
    // Switching language must re-apply the empty page's message in the new language. Switching
    // back to 0 keeps the rest of the test in the start language.
    frame_->SwitchLanguage(1);
    EXPECT_EQ(frame_->Ctl().Text("emptymsg"), LanguageText(L"EmptyDataNotSupported"));
    frame_->SwitchLanguage(0);
    EXPECT_FALSE(Visible("selectbar"));
    // btn_return leaves the empty page for the category screen.
    EXPECT_TRUE(Click(frame_.get(), "btn_return"));
    EXPECT_TRUE(Visible("extapps"));
}

TEST_F(MainFrameTest, PageMessageKeepsOrChangesThePage) {
    // Post is delivered later by the event loop, so the page change is awaited instead of being
    // checked at once.
    frame_->Post(kMsgShowPage, kPageEmpty, 0);
    ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageEmpty; }));
    EXPECT_FALSE(Visible("l_list"));
    frame_->Ctl().SetVisible("l_list", true);
    frame_->Post(kMsgShowPage, -1, 0);
    ASSERT_TRUE(WaitUntil([&] { return !Visible("l_list"); }));
    EXPECT_EQ(frame_->PageIndex(), kPageEmpty);
    EXPECT_TRUE(Visible("EmptyData"));

    // The progress message carries its percentage in the last argument: 42 shows as "42%".
    frame_->Post(kMsgProgress, 0, 42);
    EXPECT_TRUE(WaitUntil([&] { return frame_->Ctl().Text("progress") == L"42%"; }));
}

TEST_F(MainFrameTest, PickedFolderThatIsNoBackupIsRefused) {
    const std::string plain = session_.Sub("plain");
    fs::create_directories(plain);
    bool warned = false;
    WhenWindowShows("FolderPicker", [&](QWidget* picker) {
        // The warning handler is registered inside the picker's handler because the warning only
        // appears once the picker has been accepted.
        WhenWindowShows("NormalWnd", [&](QWidget* warning) {
            warned = warning->windowTitle() == QString::fromStdWString(LanguageText(L"FolderError"));
            Click(warning, "confirm");
        });
        auto* dialog = qobject_cast<QFileDialog*>(picker);
        // The folder itself, not a name typed into it: the dialog lists folders lazily.
        dialog->setDirectory(QString::fromStdString(plain));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // The click returns only after both modal windows have been answered, so warned is already
    // final on the next line.
    ASSERT_TRUE(Click(frame_.get(), "btn_choose_folder"));
    EXPECT_TRUE(warned);
    // The refused folder is still kept as BackupPath, but the category screen is not opened.
    EXPECT_EQ(frame_->BackupPath(), plain);
    EXPECT_TRUE(Visible("l_list"));
    EXPECT_FALSE(Visible("extapps"));
}

TEST_F(MainFrameTest, LanguageSwitchReappliesTextsAndIsRemembered) {
    // Captures the start-language caption so the switch can be shown to change it.
    const std::wstring chinese = frame_->Ctl().Text("btn_recovery_now");
    frame_->SwitchLanguage(1);
    EXPECT_EQ(frame_->LanguageIndex(), 1);
    EXPECT_EQ(frame_->Ctl().Text("btn_recovery_now"), LanguageText(L"RecoveryNow"));
    EXPECT_NE(frame_->Ctl().Text("btn_recovery_now"), chinese);
    EXPECT_EQ(frame_->Ctl().Text("btn_type5"), LanguageText(L"ShortMessage"));
    EXPECT_EQ(frame_->DataView()->Ctl().Text("selectall"), LanguageText(L"SelectAll"));
    // The configured support address is a web page: it serves either language.
    EXPECT_TRUE(frame_->Ctl().IsVisible("btn_qq"));
    // Remembered for this user only; the next start loads it.
    EXPECT_EQ(ReadUserLanguage(), "EN");
    EXPECT_EQ(UserSettingsPath(), session_.Sub("config/tarvenix/TarvenixIphone.ini"));
    AppConfig next;
    // Load returns an empty string on success; a fresh config then reads back the remembered code.
    ASSERT_EQ(next.Load(session_.AppFolder()), "");
    EXPECT_EQ(next.LanguageCode(), "EN");

    // While an analysis is shown the language stays; the user is told why.
    frame_->Ctl().SetVisible("recoverying", true);
    bool told = false;
    WhenWindowShows("UINewdownWnd", [&](QWidget* notice) {
        told = notice->findChild<QLabel*>("msessage")->text() ==
               QString::fromStdWString(LanguageText(L"CantSetLanUnderAnaly"));
        Click(notice, "confirm");
    });
    frame_->SwitchLanguage(0);
    EXPECT_TRUE(told);
    EXPECT_EQ(frame_->LanguageIndex(), 1);
}

// An installed copy lies in a folder its users cannot write: the language
// switch and an analysis leave it (and the skin) as they were.
TEST_F(MainFrameTest, TheProgramsFolderIsNeverWritten) {
    // Fingerprints of the program folder and the skin folder taken before any action, for
    // comparison afterwards.
    const std::string app = session_.AppFolder();
    const FolderFingerprint appBefore = FingerprintFolder(app);
    const FolderFingerprint skinBefore = FingerprintFolder(ui::SkinFolder());
    // Leaves the owner only read and execute rights, so any attempt to write into the program
    // folder fails during the steps below.
    fs::permissions(app, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    frame_->SwitchLanguage(1);
    // ASSERTs inside AnalyseDemo return only from the helper, so the permissions below are
    // restored even when the analysis fails.
    AnalyseDemo(4);
    frame_->SwitchLanguage(0);
    // Write rights are restored before the comparisons, so session cleanup can delete the folder
    // whatever the EXPECTs report.
    fs::permissions(app, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(FingerprintFolder(app), appBefore);
    EXPECT_EQ(FingerprintFolder(ui::SkinFolder()), skinBefore);
    // Switching back to 0 must also have been saved in the per-user settings, as "CN".
    EXPECT_EQ(ReadUserLanguage(), "CN");
}

TEST_F(MainFrameTest, SecondStartIsToldAndBringsTheFirstWindowForward) {
    SingleInstance first;
    // This object stands in for the running program: it takes the instance name first.
    ASSERT_EQ(first.Claim("tarvenix gui"), InstanceClaim::kFirst);
    // The hook queues BringToFront onto the window's event loop with QueuedConnection instead of
    // calling it from the hook's own context.
    first.SetMessageHook([this](const std::string&) {
        QMetaObject::invokeMethod(
            frame_.get(), [this] { frame_->BringToFront(); }, Qt::QueuedConnection);
    });
    // Starting minimized shows that the handover restores the window rather than just raising it.
    frame_->showMinimized();
    ASSERT_TRUE(WaitUntil([&] { return frame_->isMinimized(); }));

    bool noticeShown = false;
    WhenWindowShows("UINewdownWnd", [&](QWidget* notice) {
        // The skin's notice, in the interface language.
        noticeShown = notice->findChild<QLabel*>("msessage")->text() ==
                      QString::fromStdWString(LanguageText(L"AlreadyRunning"));
        // The first window stays down while the notice is read.
        EXPECT_TRUE(frame_->isMinimized());
        Click(notice, "confirm");
    });
    SingleInstance second;
    // The second claim shows the notice before it returns kHandedOver, so noticeShown can be
    // checked right away.
    EXPECT_EQ(ClaimInstanceOrNotify(second, "tarvenix gui"), InstanceClaim::kHandedOver);
    EXPECT_TRUE(noticeShown);
    // Restoring the window goes through the queued call, so it is awaited.
    EXPECT_TRUE(WaitUntil([&] { return !frame_->isMinimized() && frame_->isVisible(); }));
    // The hook captures this, so it is cleared before the fixture is destroyed.
    first.SetMessageHook(nullptr);
}

}  // namespace

namespace {

TEST_F(MainFrameTest, SystemMenuIsLabelledAndActs) {
    const std::vector<QAction*> items = frame_->SystemMenu().Items();
    // The menu must hold exactly 10 actions. The first label fills the template's field with "1",
    // and item 6 is hidden.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0]->text().toStdWString(), FillTextFields(LanguageText(L"SysMenuLabel1"), {L"1"}));
    EXPECT_FALSE(items[6]->isVisible());
    // Submenu 3 of the caption menu holds five packing entries.
    const std::vector<QAction*> packing = frame_->TitleMenu().SubItems(3);
    ASSERT_EQ(packing.size(), 5u);
    EXPECT_EQ(packing[0]->text().toStdWString(), LanguageText(L"TitleSubMenuLabel1"));

    // Matches objectName without regard to case and triggers every action that matches.
    auto trigger = [&](const char* name) {
        for (QAction* item : items)
            if (item->objectName().compare(QString(name), Qt::CaseInsensitive) == 0) item->trigger();
    };
    const std::string chosen = session_.Sub("new-root");
    WhenWindowShows("DirSelectWnd", [&](QWidget* chooser) {
        // The chooser must open on the current backup root; the new root must then be taken over
        // and saved under BackupPath.
        EXPECT_EQ(chooser->findChild<QLineEdit*>("SavePath")->text().toStdString(), frame_->BackupRoot());
        chooser->findChild<QLineEdit*>("SavePath")->setText(QString::fromStdString(chosen));
        Click(chooser, "btn_OK");
    });
    trigger("changebackupdir");
    EXPECT_EQ(frame_->BackupRoot(), chosen);
    EXPECT_EQ(ReadStorageSetting("BackupPath"), chosen);

    // After the switch, LanguageText returns English, so the same template expression now gives
    // the re-labelled English item.
    trigger("Language_english");
    EXPECT_EQ(frame_->LanguageIndex(), 1);
    EXPECT_EQ(items[0]->text().toStdWString(), FillTextFields(LanguageText(L"SysMenuLabel1"), {L"1"}));
}

TEST_F(MainFrameTest, IdleWindowClosesWithoutAQuestion) {
    bool asked = false;
    // The last argument limits how long the handler watches; here it is 1500 ms.
    WhenWindowShows("UINewdownWnd", [&](QWidget* prompt) {
        asked = true;
        Click(prompt, "no");
    }, 1500);
    ASSERT_TRUE(Click(frame_.get(), "btn_close"));
    // A prompt is modal: had one shown, it was answered before the click
    // returned. The watcher runs out before `asked` goes out of scope.
    Pump(1600);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(frame_->isVisible());
}

TEST_F(MainFrameTest, ClosingWhileAnalysingAsksFirst) {
    // HoldingSink keeps the data view's messages from reaching the frame, so the analysis stays at
    // stage 2 for as long as the test needs.
    HoldingSink holding(*frame_);
    frame_->DataView()->SetMessageTarget(&holding);
    ASSERT_TRUE(Click(frame_.get(), "btn_recovery_now"));
    ASSERT_TRUE(Click(frame_.get(), "btn_type5"));
    ASSERT_EQ(frame_->Stage(), 2);

    std::wstring question;
    WhenWindowShows("UINewdownWnd", [&](QWidget* prompt) {
        question = prompt->findChild<QLabel*>("msessage")->text().toStdWString();
        // Answering "no" cancels the close; the window must stay visible.
        Click(prompt, "no");
    });
    ASSERT_TRUE(Click(frame_.get(), "btn_close"));
    EXPECT_NE(question.find(LanguageText(L"SureWantQuit")), std::wstring::npos);
    EXPECT_TRUE(frame_->isVisible());
    WhenWindowShows("UINewdownWnd", [](QWidget* prompt) { Click(prompt, "yes"); });
    ASSERT_TRUE(Click(frame_.get(), "btn_close"));
    EXPECT_FALSE(frame_->isVisible());
    // Waits for the analysis thread, then routes messages back to the frame, so nothing is sent to
    // holding after it goes out of scope.
    frame_->DataView()->WaitForAnalysis();
    frame_->DataView()->SetMessageTarget(frame_->FrameMessageTarget());
}

TEST_F(MainFrameTest, StoppedAnalysisDoesNotComeBack) {
    HoldingSink holding(*frame_);
    frame_->DataView()->SetMessageTarget(&holding);
    ASSERT_TRUE(Click(frame_.get(), "btn_recovery_now"));
    ASSERT_TRUE(Click(frame_.get(), "btn_type5"));
    EXPECT_EQ(frame_->Stage(), 2);
    // The run itself has finished, but its result is still held in the sink, so the frame has not
    // seen it.
    frame_->DataView()->WaitForAnalysis();

    WhenWindowShows("UINewdownWnd", [](QWidget* prompt) { Click(prompt, "yes"); });
    // Going back during an analysis asks first. "yes" stops the run and returns to stage 0, the
    // category screen.
    ASSERT_TRUE(Click(frame_.get(), "btn_prev"));
    EXPECT_EQ(frame_->Stage(), 0);
    EXPECT_TRUE(Visible("extapps"));
    EXPECT_FALSE(Visible("recoverying"));

    // The stopped run's result page arrives late and is not shown.
    holding.Release();
    Pump(100);
    EXPECT_EQ(frame_->PageIndex(), kPageCategories);
    EXPECT_FALSE(Visible("ChatHistory"));

    // The next run is shown as usual.
    ASSERT_TRUE(Click(frame_.get(), "btn_type4"));
    EXPECT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageResults; }));
    frame_->DataView()->WaitForAnalysis();
    frame_->DataView()->SetMessageTarget(frame_->FrameMessageTarget());
}

}  // namespace

namespace {

// Reads the caption line that names the open backup and category.
std::wstring Where(CMainFrame& frame) { return frame.Ctl().Text("whereami"); }

TEST_F(MainFrameTest, CaptionNamesTheOpenBackupAndCategory) {
    EXPECT_TRUE(Where(*frame_).empty());  // nothing is open on the start screen
    const BackupInfo demo = frame_->BackupList().front();
    const std::wstring device = platform::Utf8ToWide(demo.deviceName);
    const std::wstring date = platform::Utf8ToWide(BackupTimeText(demo.lastBackup));
    ASSERT_FALSE(device.empty());
    ASSERT_FALSE(date.empty());

    ASSERT_TRUE(Click(frame_.get(), "btn_recovery_now"));
    // On the category screen the caption names device and backup date with an empty category.
    EXPECT_EQ(Where(*frame_), BackupContextText(device, date, L""));
    ASSERT_TRUE(Click(frame_.get(), "btn_type5"));
    ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageResults; }));
    EXPECT_EQ(Where(*frame_), BackupContextText(device, date, LanguageText(L"ShortMessage")));
    // BackupContextText is rebuilt with the English LanguageText, so this checks that the caption
    // was re-applied after the switch.
    frame_->SwitchLanguage(1);  // the category is named in the new language
    EXPECT_EQ(Where(*frame_), BackupContextText(device, date, LanguageText(L"ShortMessage")));

    ASSERT_TRUE(Click(frame_->DataView(), "btn_msgback"));
    ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageCategories; }));
    EXPECT_EQ(Where(*frame_), BackupContextText(device, date, L""));
    // Going back to the start screen clears the caption.
    ASSERT_TRUE(Click(frame_.get(), "btn_back"));
    EXPECT_TRUE(Where(*frame_).empty());
}

TEST_F(MainFrameTest, ChosenFolderJoinsTheBackupListSelected) {
    // A full copy of the demo gives a valid backup in a folder the list does not contain yet.
    const std::string copy = session_.Sub("elsewhere/demo-copy");
    fs::create_directories(fs::path(copy).parent_path());
    fs::copy(DesktopSession::DemoBackup(), copy, fs::copy_options::recursive);
    const struct {
        const char* what;
        std::string picked;
        std::string listedAs;
        bool joins;
    } cases[] = {
        {"a backup found nowhere else", copy, copy, true},
        {"the listed backup, spelled with a trailing slash", DesktopSession::DemoBackup() + "/",
         DesktopSession::DemoBackup(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = frame_->BackupList().size();
        // Clears the selection each time, so the selected row afterwards must come from the picked
        // folder.
        List("itunes_list")->setCurrentRow(-1);
        WhenWindowShows("FolderPicker", [&](QWidget* picker) {
            auto* dialog = qobject_cast<QFileDialog*>(picker);
            dialog->setDirectory(QString::fromStdString(c.picked));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        ASSERT_TRUE(Click(frame_.get(), "btn_choose_folder"));
        EXPECT_EQ(frame_->BackupList().size(), before + (c.joins ? 1 : 0));
        const int selected = List("itunes_list")->currentRow();
        ASSERT_GE(selected, 0);
        // Compared as fs::path values, so separator style does not matter.
        EXPECT_EQ(fs::path(frame_->BackupList()[static_cast<size_t>(selected)].folder), fs::path(c.listedAs));
        EXPECT_EQ(fs::path(frame_->BackupPath()), fs::path(c.listedAs));
        EXPECT_TRUE(Visible("extapps"));
        // The caption must begin with the selected backup's device name.
        EXPECT_EQ(Where(*frame_).rfind(platform::Utf8ToWide(frame_->BackupList()[static_cast<size_t>(selected)].deviceName), 0), 0u);
        // Returns to the start screen so the next case starts from the same place.
        ASSERT_TRUE(Click(frame_.get(), "btn_back"));
    }
}

// Every text of the window and its dialogs across the screens, in each
// language: nothing of the other language outside the backup's own data;
// in English no Chinese at all (the Chinese menu entry names its language
// in its own script, so that a Chinese reader finds it).
TEST_F(MainFrameTest, EveryScreenSpeaksTheInterfaceLanguage) {
    std::map<std::wstring, std::wstring> chinese;
    // Collects every language key's Chinese text, then compares it with the English text under EN.
    // Keys whose two texts are equal are skipped.
    UseProductLanguage("CN");
    for (const std::wstring& key : ProcessConfig().Language().KeysInFirstSeenOrder())
        chinese[key] = LanguageText(key);
    UseProductLanguage("EN");
    std::set<QString> chineseOnly, englishOnly;
    for (const auto& [key, cn] : chinese) {
        const std::wstring en = LanguageText(key);
        if (en == cn) continue;
        if (HoldsChinese(QString::fromStdWString(cn))) chineseOnly.insert(QString::fromStdWString(cn));
        // English texts of only one character are left out of the English-only set.
        if (!HoldsChinese(QString::fromStdWString(en)) && en.size() > 1) englishOnly.insert(QString::fromStdWString(en));
    }
    // Restores CN before any frame is built.
    UseProductLanguage("CN");

    for (const int language : {1, 0}) {
        SCOPED_TRACE(language == 1 ? "English" : "Chinese");
        // Replaces the fixture's frame, so each language is checked on a fresh window with no
        // state from the previous pass.
        frame_.reset();
        frame_ = std::make_unique<CMainFrame>(CMainFrame::Options{session_.AppFolder(), DesktopSession::DemoBackup()});
        ASSERT_TRUE(frame_->Init());
        frame_->SwitchLanguage(language);
        frame_->show();
        const std::set<QString>& foreign = language == 1 ? chineseOnly : englishOnly;
        auto check = [&](const char* screen, const std::vector<VisibleText>& texts) {
            for (const VisibleText& t : texts) {
                // A text fails if its trimmed form belongs only to the other language. In English
                // it also fails if it holds any Chinese, outside record rows and except the
                // Chinese menu entry.
                const bool wrong = foreign.count(t.text.trimmed()) != 0 ||
                                   (language == 1 && !t.inRecordList && HoldsChinese(t.text) &&
                                    t.owner != "Language_chinese");
                EXPECT_FALSE(wrong) << screen << ": " << t.owner << " shows \"" << t.text.toStdString() << "\"";
            }
        };
        auto screen = [&](const char* name) { check(name, VisibleTextsOf(frame_.get())); };

        screen("start");
        check("system menu", VisibleTextsOf(frame_->SystemMenu().Widget()));
        check("caption menu", VisibleTextsOf(frame_->TitleMenu().Widget()));
        // Tabs 0 and 2 are visited, then tab 1 is restored, because the buttons used below are
        // reached from it.
        for (int tab : {0, 2}) {
            frame_->Ctl().SelectTab("tl_main", tab);
            screen(tab == 0 ? "device tab" : "computer tab");
        }
        frame_->Ctl().SelectTab("tl_main", 1);
        WhenWindowShows("FolderPicker", [&](QWidget* picker) {
            check("folder picker", VisibleTextsOf(picker));
            // reject closes the picker without choosing, so the start screen stays as it was.
            QMetaObject::invokeMethod(picker, "reject");
        });
        ASSERT_TRUE(Click(frame_.get(), "btn_choose_folder"));
        WhenWindowShows("AboutWnd", [&](QWidget* about) {
            check("about", VisibleTextsOf(about));
            Click(about, "closebtn");
        });
        ASSERT_TRUE(Click(frame_.get(), "btn_about"));

        ASSERT_TRUE(Click(frame_.get(), "btn_recovery_now"));
        screen("categories");
        // Holding the result keeps the progress page on screen while it is checked.
        HoldingSink holding(*frame_);
        frame_->DataView()->SetMessageTarget(&holding);
        ASSERT_TRUE(Click(frame_.get(), "btn_type5"));
        screen("progress");
        WhenWindowShows("UINewdownWnd", [&](QWidget* prompt) {
            check("quit prompt", VisibleTextsOf(prompt));
            // "no" keeps the window, and the analysis goes on.
            Click(prompt, "no");
        });
        ASSERT_TRUE(Click(frame_.get(), "btn_close"));
        frame_->DataView()->WaitForAnalysis();
        // Category 5's held result is delivered here, so the first pass of the loop below only
        // waits for it.
        holding.Release();
        // Category 0 comes last, because its empty page is left through btn_return and no later
        // step then needs btn_msgback.
        for (const int category : {5, 4, 3, 0}) {
            if (category != 5) {
                ASSERT_TRUE(Click(frame_->DataView(), "btn_msgback"));
                ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageCategories; }));
                ASSERT_TRUE(Click(frame_.get(), "btn_type" + std::to_string(category)));
            }
            ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageResults || frame_->PageIndex() == kPageEmpty; }));
            frame_->DataView()->WaitForAnalysis();
            // A short pump lets layout and deferred text updates finish before the visible texts
            // are collected.
            Pump(50);
            screen(("category " + std::to_string(category)).c_str());
            if (frame_->PageIndex() == kPageEmpty) {
                ASSERT_TRUE(Click(frame_.get(), "btn_return"));
            }
        }
        // Routes messages back to the frame before holding goes out of scope.
        frame_->DataView()->SetMessageTarget(frame_->FrameMessageTarget());
    }
}

TEST_F(MainFrameTest, ControlsWithoutAServiceAreHiddenAndLinksOpenTheirAddress) {
    // On tab 2 the download button and its progress bar are hidden, and so are the update,
    // help-video and packing menu entries.
    frame_->Ctl().SelectTab("tl_main", 2);
    EXPECT_FALSE(Visible("btn_pc_down"));
    EXPECT_FALSE(Visible("ProgressBar"));
    // Finds the first action whose objectName matches without regard to case; it returns nullptr
    // when none matches.
    const auto item = [](ui::Menu& menu, const char* name) -> QAction* {
        for (QAction* action : menu.Items())
            if (action->objectName().compare(QString(name), Qt::CaseInsensitive) == 0) return action;
        return nullptr;
    };
    EXPECT_FALSE(item(frame_->SystemMenu(), "update")->isVisible());
    EXPECT_FALSE(item(frame_->SystemMenu(), "HelpVideo")->isVisible());
    EXPECT_FALSE(frame_->TitleMenu().Items()[3]->isVisible());  // packing app data
    frame_->Ctl().SelectTab("tl_main", 1);

    // Configured addresses: the links stay and open them.
    const struct {
        const char* control;
        const wchar_t* key;
    } links[] = {{"btn_website", L"Web"}, {"btn_con", L"Web"}, {"btn_qq", L"QQ"}, {"wxqq_qq", L"QQ"}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.control);
        const size_t opened = session_.OpenedByFileManager().size();
        // wxqq_qq is on the category screen, so that screen is opened first.
        if (std::string(link.control) == "wxqq_qq") {
            ASSERT_TRUE(Click(frame_.get(), "btn_recovery_now"));
        }
        ASSERT_TRUE(Click(frame_.get(), link.control));
        ASSERT_TRUE(WaitUntil([&] { return session_.OpenedByFileManager().size() > opened; }));
        // The last opening must be exactly the configured address for the key.
        EXPECT_EQ(session_.OpenedByFileManager().back(), platform::WideToUtf8(ProcessConfig().SoftConfigText(link.key)));
    }

    // The missing backup folder is named.
    std::wstring told;
    WhenWindowShows("UINewdownWnd", [&](QWidget* notice) {
        told = notice->findChild<QLabel*>("msessage")->text().toStdWString();
        Click(notice, "confirm");
    });
    // The notice must contain the platform's system backup folder.
    item(frame_->SystemMenu(), "BakDir")->trigger();
    EXPECT_NE(told.find(platform::Utf8ToWide(platform::SystemBackupFolder())), std::wstring::npos) << told;
}

TEST_F(MainFrameTest, LanguageMenuMarksTheCurrentLanguage) {
    // Collects the check marks of the Language_ actions in menu order. The expected values make
    // the Chinese entry first and the English one second.
    const auto marks = [&] {
        std::vector<bool> checked;
        for (QAction* action : frame_->SystemMenu().Items())
            if (action->objectName().startsWith("Language_")) checked.push_back(action->isCheckable() && action->isChecked());
        return checked;
    };
    EXPECT_EQ(marks(), (std::vector<bool>{true, false}));
    // Choosing English twice must leave a single mark; choosing Chinese afterwards moves the mark
    // back.
    for (const char* chosen : {"Language_english", "Language_english", "Language_chinese"}) {
        SCOPED_TRACE(chosen);
        for (QAction* action : frame_->SystemMenu().Items())
            if (action->objectName() == chosen) action->trigger();
        const bool english = std::string(chosen) == "Language_english";
        EXPECT_EQ(marks(), (std::vector<bool>{!english, english}));
    }
}

TEST_F(MainFrameTest, CallHistoryListTakesTheWholeWidth) {
    // Category 3 ends on the result page but has no item pane.
    AnalyseDemo(3);
    ASSERT_EQ(frame_->PageIndex(), kPageResults);
    Pump(50);
    CHistoryRecUI* view = frame_->DataView();
    EXPECT_FALSE(view->Items()->isVisible());
    EXPECT_FALSE(view->Ctl().Find("pager")->isVisible());
    // The partner list must take more than nine tenths of the view; with a view 1000 pixels wide,
    // for example, it must be wider than 900.
    EXPECT_GT(view->Partners()->width(), view->width() * 9 / 10);

    // A category with items gets its pane back.
    ASSERT_TRUE(Click(view, "btn_msgback"));
    ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageCategories; }));
    ASSERT_TRUE(Click(frame_.get(), "btn_type5"));
    ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageResults; }));
    Pump(50);
    // Category 5 brings the item pane and pager back, and the partner list shrinks to less than
    // half the width.
    EXPECT_TRUE(view->Items()->isVisible());
    EXPECT_TRUE(view->Ctl().Find("pager")->isVisible());
    EXPECT_LT(view->Partners()->width(), view->width() / 2);
}

}  // namespace
