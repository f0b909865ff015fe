// The secondary windows as a user meets them: each built from its layout,
// shown modal over its owner, answered by clicking its buttons.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "desktop/support/window_driver.h"
#include "env_override.h"
#include "extract/product_language.h"
#include "shell/desktop/about_wnd.h"
#include "shell/desktop/dir_select_wnd.h"
#include "shell/desktop/friend_wnd.h"
#include "shell/desktop/message_dialog.h"
#include "shell/desktop/normal_wnd.h"
#include "shell/desktop/progress_wnd.h"
#include "shell/desktop/update_wnd.h"
#include "config/program_version.h"
#include "temp_folder.h"

namespace {

using testing_ui::Click;
using testing_ui::WaitUntil;
using testing_ui::WhenWindowShows;

// Converts a UTF-8 literal through QString into the wide string that controls report, so expected
// texts with Chinese characters can be written directly in the source and compared with what a
// window shows.
std::wstring W(const char* utf8) { return QString::fromUtf8(utf8).toStdWString(); }

// Reads the text of the control named `name` below `root` through ui::Controls, the same reader
// the tests use elsewhere.
std::wstring TextOf(QWidget* root, const std::string& name) { return ui::Controls(root).Text(name); }

// A window that fails to close when it should ends its modal loop with -1
// after a generous while, so the fault fails the test instead of hanging it.
void EndIfStillOpen(QWidget* window) {
    // The window is the timer's context object, so if the window is destroyed before ten seconds
    // pass the check never runs; a window that already left its modal loop is left alone.
    QTimer::singleShot(10000, window, [window] {
        // The dynamic_cast skips any widget that is not a ui::Window, which has no modal loop to
        // end.
        if (auto* open = dynamic_cast<ui::Window*>(window); open && open->InModalLoop()) open->EndModal(-1);
    });
}

// Every test starts in the CN language with a visible owner at a fixed place and size, so centring
// can be measured against it; TearDown switches back to CN so a test that chose EN does not leak
// into the next.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        UseProductLanguage("CN");
        owner.setGeometry(200, 150, 900, 640);
        owner.show();
    }
    void TearDown() override { UseProductLanguage("CN"); }

    // Runs `open` (which shows a modal window), and runs `act` on the window
    // named `className` once it shows. False when it never showed.
    static bool Answer(const std::string& className, const std::function<void(QWidget*)>& act,
                       const std::function<void()>& open) {
        // The hook is armed before `open` runs because `open` blocks inside the modal loop until
        // the window ends; `act` then runs from that loop's event processing.
        bool shown = false;
        WhenWindowShows(className, [&shown, act](QWidget* window) {
            shown = true;
            act(window);
            // Armed after `act`, so a window that `act` failed to close still ends with -1 instead
            // of hanging the test.
            EndIfStillOpen(window);
        });
        open();
        return shown;
    }

    // Shows `dialog` modally, reads its texts into `seen` and answers with
    // `button`. False when it never showed.
    static bool ReadAndAnswer(CMessageDialog& dialog, const char* button, struct PromptTexts& seen);

    // Parent for every window shown here; its frame centre is the reference for the centring
    // check.
    QWidget owner;
};

// ---- prompt / notice ----------------------------------------------------

struct PromptCase {
    const char* layout;  // empty: the default for the button count
    bool oneButton;
    const char* button;  // clicked
    int expected;
};

// Only the first answer gives 1: "yes" on a two-button prompt and "itunes" on the
// messagebackup.xml layout. Every other button, including a notice's "confirm" and every
// "closebtn", gives 2.
TEST_F(Dialogs, PromptAnswersOneForTheFirstAnswerAndTwoForEverythingElse) {
    const PromptCase cases[] = {
        {"", false, "yes", 1},
        {"", false, "no", 2},
        {"", false, "closebtn", 2},
        {"", true, "confirm", 2},  // a notice's only button
        {"", true, "closebtn", 2},
        {"messagebackup.xml", true, "itunes", 1},
        {"messagebackup.xml", true, "no", 2},
        {"messagebackup.xml", true, "closebtn", 2},
    };
    for (const PromptCase& c : cases) {
        // Labels each failure with its case, for example " two no" for the default layout, two
        // buttons and the "no" click.
        SCOPED_TRACE(std::string(c.layout) + (c.oneButton ? " one " : " two ") + c.button);
        CMessageDialog dialog(&owner, c.oneButton, c.layout);
        // The third argument is read back through Tag() after the prompt closes, to show it
        // survives the modal run.
        dialog.SetTexts(L"t", L"m", 7);
        bool clicked = false;
        int result = 0;
        const bool shown = Answer(
            "UINewdownWnd", [&](QWidget* window) { clicked = Click(window, c.button); },
            [&] { result = dialog.DoModal(); });
        ASSERT_TRUE(shown);
        EXPECT_TRUE(clicked) << "button missing, hidden or disabled";
        EXPECT_EQ(result, c.expected);
        // DoModal's return value and the stored Result() must agree.
        EXPECT_EQ(dialog.Result(), c.expected);
        EXPECT_EQ(dialog.Tag(), 7);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Named first in the declaration of ReadAndAnswer; by the language rules that declaration refers
// to this same namespace-level type.
struct PromptTexts {
    // Keyed by control object name.
    std::map<std::string, std::wstring> text;
    bool confirmVisible = false;
    std::wstring closeTip;
};

// Reads all six names whatever the layout, so a test can check any of them. closeTip stays empty
// when the window has no "closebtn".
PromptTexts ReadPrompt(QWidget* window) {
    PromptTexts seen;
    for (const char* name : {"title", "msessage", "yes", "no", "itunes", "confirm"})
        seen.text[name] = TextOf(window, name);
    seen.confirmVisible = ui::Controls(window).IsVisible("confirm");
    if (QWidget* close = ui::Controls(window).Find("closebtn")) seen.closeTip = close->toolTip().toStdWString();
    return seen;
}

// The prompt's own answer is discarded; only whether the window showed is returned.
bool Dialogs::ReadAndAnswer(CMessageDialog& dialog, const char* button, PromptTexts& seen) {
    return Answer(
        "UINewdownWnd",
        [&](QWidget* window) {
            seen = ReadPrompt(window);
            Click(window, button);
        },
        [&] { dialog.DoModal(); });
}

// Runs each language in turn: CN expects 确定/取消/关闭 and EN expects OK/Cancel/Close, for the two
// buttons and the close tooltip.
TEST_F(Dialogs, PromptShowsItsTextsAndTheDefaultButtonTextsOfTheLanguage) {
    // Two buttons, default texts, in both languages.
    for (const auto& [code, ok, cancel, close] :
         {std::tuple{"CN", "确定", "取消", "关闭"}, std::tuple{"EN", "OK", "Cancel", "Close"}}) {
        SCOPED_TRACE(code);
        UseProductLanguage(code);
        CMessageDialog dialog(&owner, false);
        dialog.SetTexts(L"Question", L"Go on?");
        PromptTexts seen;
        ASSERT_TRUE(ReadAndAnswer(dialog, "no", seen));
        EXPECT_EQ(seen.text["title"], L"Question");
        EXPECT_EQ(seen.text["msessage"], L"Go on?");
        EXPECT_EQ(seen.text["yes"], W(ok));
        EXPECT_EQ(seen.text["no"], W(cancel));
        EXPECT_EQ(seen.closeTip, W(close));
        // A two-button prompt keeps its single "confirm" button hidden.
        EXPECT_FALSE(seen.confirmVisible);
    }
}

TEST_F(Dialogs, PromptButtonsShowTheCallersTextsWhenGiven) {
    UseProductLanguage("EN");
    CMessageDialog dialog(&owner, false);
    dialog.SetTexts(L"t", L"m");
    // Caller texts replace the language defaults on both buttons.
    dialog.SetButtonTexts(L"Retry", L"Give up");
    PromptTexts seen;
    ASSERT_TRUE(ReadAndAnswer(dialog, "yes", seen));
    EXPECT_EQ(seen.text["yes"], L"Retry");
    EXPECT_EQ(seen.text["no"], L"Give up");
}

TEST_F(Dialogs, OneButtonNoticeShowsOkOnItsOnlyButton) {
    UseProductLanguage("EN");
    CMessageDialog dialog(&owner, true);
    dialog.SetTexts(L"Notice", L"Done.");
    PromptTexts seen;
    ASSERT_TRUE(ReadAndAnswer(dialog, "confirm", seen));
    EXPECT_EQ(seen.text["confirm"], L"OK");
    EXPECT_TRUE(seen.confirmVisible);
    EXPECT_EQ(seen.text["msessage"], L"Done.");
}

TEST_F(Dialogs, LongMessageGrowsThePromptUntilItAllShows) {
    std::wstring message;
    // Twelve copies of the sentence, about 600 characters, plus two blank lines and a last line,
    // are far more than the default label height holds.
    for (int line = 0; line < 12; ++line) message += L"A long explanation that wraps onto further lines. ";
    CMessageDialog dialog(&owner, false);
    dialog.SetTexts(L"Notice", message + L"\n\nLast line.");
    int labelHeight = 0, neededHeight = 0;
    ASSERT_TRUE(Answer(
        "UINewdownWnd",
        [&](QWidget* window) {
            auto* label = window->findChild<QLabel*>("msessage");
            labelHeight = label->height();
            // heightForWidth at the label's actual width is the height the wrapped text needs; the
            // label must be at least that tall.
            neededHeight = label->heightForWidth(label->width());
            Click(window, "no");
        },
        [&] { dialog.DoModal(); }));
    EXPECT_GE(labelHeight, neededHeight);
}

// In messagebackup.xml the first button is "itunes" and the second "no". When the caller's texts
// are empty, the first shows the language's help text and the second its cancel text.
TEST_F(Dialogs, BackupHelpPromptOffersHelpOnItsFirstButtonUnlessTheCallerNamesIt) {
    struct Case {
        const char* code;
        std::wstring first, second;
        std::wstring expectFirst, expectSecond;
    };
    const Case cases[] = {
        {"CN", L"", L"", W("查看帮助"), W("取消")},
        {"EN", L"", L"", L"Get help", L"Cancel"},
        {"EN", L"Open guide", L"Close", L"Open guide", L"Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        UseProductLanguage(c.code);
        CMessageDialog dialog(&owner, true, "messagebackup.xml");
        // The message begins with a line break.
        dialog.SetTexts(L"t", L"\r\nConnection failed");
        dialog.SetButtonTexts(c.first, c.second);
        PromptTexts seen;
        ASSERT_TRUE(ReadAndAnswer(dialog, "no", seen));
        EXPECT_EQ(seen.text["itunes"], c.expectFirst);
        EXPECT_EQ(seen.text["no"], c.expectSecond);
    }
}

// ShowPrompt builds the prompt itself. In EN it is titled "Prompt" and it returns 1 when "yes" is
// clicked.
TEST_F(Dialogs, ShowPromptTitlesThePromptAndReturnsTheAnswer) {
    UseProductLanguage("EN");
    PromptTexts seen;
    int result = 0;
    ASSERT_TRUE(Answer(
        "UINewdownWnd",
        [&](QWidget* window) {
            seen = ReadPrompt(window);
            Click(window, "yes");
        },
        [&] { result = ShowPrompt(&owner, L"Delete it?", true, L"Yes", L"No"); }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(seen.text["title"], L"Prompt");
    EXPECT_EQ(seen.text["msessage"], L"Delete it?");
    EXPECT_EQ(seen.text["yes"], L"Yes");
    EXPECT_EQ(seen.text["no"], L"No");
}

// Called directly rather than through Answer, because this window is expected never to show.
TEST_F(Dialogs, PromptWhoseLayoutIsMissingDeclinesWithoutShowing) {
    CMessageDialog dialog(&owner, false, "no_such_layout.xml");
    dialog.SetTexts(L"t", L"m");
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_FALSE(dialog.isVisible());
}

// ---- every window: modal, centred, closable -----------------------------

struct WindowCase {
    // Object name of the top-level window that `open` shows.
    const char* className;
    // Whether the window should carry Qt::WindowStaysOnTopHint.
    bool topmost;
    // Builds the window, runs it modally over `owner` and returns its answer.
    std::function<int(QWidget* owner)> open;
};

// The person and the group differ only in the group flag, so both forms of FriendWnd are covered.
TEST_F(Dialogs, EveryWindowIsModalCentredOnItsOwnerAndClosingItAnswersTwo) {
    std::atomic<int> percent{0};
    FriendDetails person;
    person.nick = L"Ann";
    FriendDetails group = person;
    group.group = true;
    const WindowCase cases[] = {
        {"UINewdownWnd", true,
         [](QWidget* o) {
             // CMessageDialog takes its owner in the constructor; the other windows take it in
             // DoModal.
             CMessageDialog d(o, false);
             return d.DoModal();
         }},
        {"CProgressWnd", false, [&percent](QWidget* o) { return CProgressWnd(&percent).DoModal(o); }},
        {"DirSelectWnd", false, [](QWidget* o) { return CDirSelectWnd("/tmp").DoModal(o); }},
        {"FriendWnd", false, [&person](QWidget* o) { return CFriendWnd(person).DoModal(o); }},
        {"FriendWnd", false, [&group](QWidget* o) { return CFriendWnd(group).DoModal(o); }},
        {"NormalWnd", true, [](QWidget* o) { return CNormalWnd().DoModal(o); }},
        {"AboutWnd", false, [](QWidget* o) { return CAboutWnd(nullptr).DoModal(o); }},
        {"UpdateWnd", false, [](QWidget* o) { return CUpdateWnd().DoModal(o); }},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.className);
        bool modal = false, topmost = false;
        QPoint offset;
        int result = 0;
        const bool shown = Answer(
            c.className,
            [&](QWidget* window) {
                // True only when this window is the one Qt treats as the active modal widget.
                modal = QApplication::activeModalWidget() == window;
                topmost = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                // Difference between the two frame centres; up to 2 pixels of Manhattan distance
                // are allowed for rounding.
                offset = window->frameGeometry().center() - owner.frameGeometry().center();
                window->close();  // as the window manager's close does
            },
            [&] { result = c.open(&owner); });
        ASSERT_TRUE(shown);
        EXPECT_TRUE(modal);
        EXPECT_EQ(topmost, c.topmost);
        EXPECT_LE(offset.manhattanLength(), 2);
        // Every window answers 2 when it is closed this way.
        EXPECT_EQ(result, 2);
    }
}

// ---- progress -----------------------------------------------------------

TEST_F(Dialogs, ProgressFollowsTheSharedPercentageAndClosesItselfAtHundred) {
    // The window reads this shared value; the test changes it from the event loop as a worker
    // would.
    std::atomic<int> percent{40};
    CProgressWnd window(&percent, L"Packing");
    window.SetResultText(L"voice.wav");
    std::wstring label, title;
    int bar = -1;
    bool sawForty = false, closedItself = false;
    int result = 0;
    ASSERT_TRUE(Answer(
        "CProgressWnd",
        [&](QWidget* shown) {
            // Waits because the label follows the value through the window's poll timer, not at
            // once.
            sawForty = WaitUntil([&] { return TextOf(shown, "prg_value") == L"40%"; });
            bar = ui::Controls(shown).Value("ProgressBar");
            title = TextOf(shown, "Title");
            percent = 100;  // the worker is done; nobody clicks anything
            // The poll stops when the window ends itself; should it not, the
            // test cancels rather than waits for ever.
            closedItself = WaitUntil([&] { return !window.HasTimer(CProgressWnd::kPollTimer); }, 10000);
            if (!closedItself) Click(shown, "btn_Cancel");
        },
        [&] { result = window.DoModal(&owner); }));
    EXPECT_TRUE(closedItself);
    EXPECT_TRUE(sawForty);
    // The bar shows the same 40 as the label.
    EXPECT_EQ(bar, 40);
    EXPECT_EQ(title, L"Packing");
    // Reaching 100 ends the window with 1, the same answer as its OK button gives.
    EXPECT_EQ(result, 1);
    // The controls stay readable after the modal loop, because the window object still exists.
    EXPECT_EQ(window.Ctl().Text("prg_value"), L"100%");
    EXPECT_EQ(window.ResultText(), L"voice.wav");
    EXPECT_FALSE(window.HasTimer(CProgressWnd::kPollTimer));
}

// OK gives 1 and keeps the result text. Cancel and the close button give 2 and empty the result
// text; after all three, the poll timer is gone.
TEST_F(Dialogs, ProgressButtonsCloseItAndCancellingEmptiesTheResultText) {
    struct Case {
        const char* button;
        int expected;
        std::wstring resultText;
    };
    const Case cases[] = {{"btn_OK", 1, L"kept"}, {"btn_Cancel", 2, L""}, {"closebtn", 2, L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::atomic<int> percent{10};
        CProgressWnd window(&percent);
        window.SetResultText(L"kept");
        bool clicked = false;
        int result = 0;
        ASSERT_TRUE(Answer(
            "CProgressWnd", [&](QWidget* shown) { clicked = Click(shown, c.button); },
            [&] { result = window.DoModal(&owner); }));
        EXPECT_TRUE(clicked);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(window.ResultText(), c.resultText);
        EXPECT_FALSE(window.HasTimer(CProgressWnd::kPollTimer));
    }
}

TEST_F(Dialogs, ProgressTextsComeFromTheLanguage) {
    for (const auto& [code, title, status] : {std::tuple{"CN", "导出进度", "正在导出，请稍候..."},
                                              std::tuple{"EN", "Export progress", "Exporting, please wait..."}}) {
        SCOPED_TRACE(code);
        UseProductLanguage(code);
        // Only the texts are read and the window is never shown, so no shared percentage is
        // passed.
        CProgressWnd window(nullptr);
        EXPECT_EQ(window.Ctl().Text("Title"), W(title));
        EXPECT_EQ(window.Ctl().Text("status"), W(status));
    }
}

// ---- folder selection ---------------------------------------------------

// Answers Qt's folder picker once it is the active modal window.
void WhenFolderPickerShows(const std::function<void(QFileDialog*)>& act) {
    // The timer has no parent and deletes itself once the picker is found. It polls every 20 ms
    // because the picker opens in a nested loop while the click that opened it has not yet
    // returned.
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Skips any other modal window, including the folder window itself, until a visible
        // QFileDialog is on top.
        if (!picker || !picker->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(picker);
    });
    poll->start(20);
}

TEST_F(Dialogs, FolderWindowReturnsTheEditedFolderOnOk) {
    CDirSelectWnd window("/srv/first");
    std::wstring shownAtStart;
    int result = 0;
    ASSERT_TRUE(Answer(
        "DirSelectWnd",
        [&](QWidget* shown) {
            shownAtStart = TextOf(shown, "SavePath");
            auto* edit = shown->findChild<QLineEdit*>("SavePath");
            ASSERT_NE(edit, nullptr);
            // A non-ASCII path must come back from Folder() as the same UTF-8 bytes.
            edit->setText(QString::fromUtf8("/srv/导出 folder"));
            Click(shown, "btn_OK");
        },
        [&] { result = window.DoModal(&owner); }));
    EXPECT_EQ(shownAtStart, L"/srv/first");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(window.Folder(), "/srv/导出 folder");
}

// Each cancelling control is tried; the edit is changed first, to show that Folder() takes the
// edit only on OK.
TEST_F(Dialogs, FolderWindowCancelledKeepsThePreset) {
    for (const char* button : {"btn_Cancel", "closebtn"}) {
        SCOPED_TRACE(button);
        CDirSelectWnd window("/srv/first");
        bool clicked = false;
        int result = 0;
        ASSERT_TRUE(Answer(
            "DirSelectWnd",
            [&](QWidget* shown) {
                shown->findChild<QLineEdit*>("SavePath")->setText("/elsewhere");
                clicked = Click(shown, button);
            },
            [&] { result = window.DoModal(&owner); }));
        EXPECT_TRUE(clicked);
        EXPECT_EQ(result, 2);
        EXPECT_EQ(window.Folder(), "/srv/first");
    }
}

TEST_F(Dialogs, FolderWindowBrowsesIntoTheEdit) {
    TempFolder place;
    const std::string picked = place.Sub("picked dir");
    // Created on disk so the picker has a real folder to accept.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(picked)));
    CDirSelectWnd window(place.path());
    bool pickerShown = false;
    int result = 0;
    ASSERT_TRUE(Answer(
        "DirSelectWnd",
        [&](QWidget* shown) {
            WhenFolderPickerShows([&](QFileDialog* picker) {
                pickerShown = true;
                picker->setDirectory(QString::fromStdString(picked));
                QMetaObject::invokeMethod(picker, "accept");  // as the picker's own button does
            });
            Click(shown, "btn_choose_folder");  // returns once the picker closed
            Click(shown, "btn_OK");
        },
        [&] { result = window.DoModal(&owner); }));
    EXPECT_TRUE(pickerShown);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(window.Folder(), picked);
}

// XDG_DOCUMENTS_DIR points at a temporary Docs folder, so the default save folder becomes that
// folder with "/RecoverySave" appended.
TEST_F(Dialogs, FolderWindowStartsInRecoverySaveUnderDocumentsAndShowsItsTexts) {
    TempFolder home;
    EnvOverride env;
    env.Set("XDG_DOCUMENTS_DIR", home.Sub("Docs"));
    UseProductLanguage("EN");

    // With no arguments, the preset is the default save folder and the caption is the language's
    // own.
    CDirSelectWnd plain;
    EXPECT_EQ(plain.Folder(), home.Sub("Docs") + "/RecoverySave");
    EXPECT_EQ(plain.Ctl().Text("SavePath"), QString::fromStdString(home.Sub("Docs/RecoverySave")).toStdWString());
    EXPECT_EQ(plain.Ctl().Text("msg"), L"Choose where to save the recovered data");
    EXPECT_EQ(plain.Ctl().Text("btn_choose_folder"), L"Browse...");
    EXPECT_EQ(plain.Ctl().Text("btn_OK"), L"OK");
    EXPECT_EQ(plain.Ctl().Text("btn_Cancel"), L"Cancel");

    UseProductLanguage("CN");
    // A caption given by the caller replaces the "msg" text, while the other texts still follow
    // the language, here CN.
    CDirSelectWnd captioned("/x", L"Where are the backups?");
    EXPECT_EQ(captioned.Ctl().Text("msg"), L"Where are the backups?");
    EXPECT_EQ(captioned.Ctl().Text("btn_choose_folder"), W("浏览..."));
}

// ---- partner details ----------------------------------------------------

TEST_F(Dialogs, PersonDetailsShowTheKnownValuesAndKeepLabelsForTheRest) {
    // Only four fields are set. Controls for the rest keep their label texts, and "username" stays
    // empty.
    UseProductLanguage("EN");
    FriendDetails person;
    person.nick = L"Ann Lee";
    person.remark = L"school";
    person.wxid = L"wxid_ann";
    person.phone = L"+86 138 0000 0000";
    CFriendWnd window(person);
    const ui::Controls& c = window.Ctl();
    EXPECT_EQ(window.windowTitle().toStdWString(), L"Details");
    EXPECT_EQ(c.Text("nick"), L"Nickname");
    EXPECT_EQ(c.Text("nickvalue"), L"Ann Lee");
    // The remark follows the "Notes:" label directly, with no space between them.
    EXPECT_EQ(c.Text("info"), L"Notes:school");
    EXPECT_EQ(c.Text("wxid"), L"wxid_ann");
    EXPECT_EQ(c.Text("phone"), L"+86 138 0000 0000");
    EXPECT_EQ(c.Text("wxnumber"), L"WeChat ID");
    EXPECT_EQ(c.Text("otherinfo"), L"Other information");

    EXPECT_EQ(c.Text("username"), L"");  // unknown: nothing in its place
}

TEST_F(Dialogs, GroupDetailsListTheMembers) {
    UseProductLanguage("CN");
    FriendDetails group;
    group.group = true;
    group.nick = L"Hiking";
    // Each row is the nickname followed by the id in parentheses when both are known, and
    // whichever one is present when only one is: "Ann (wxid_ann)", "wxid_bob", "Cy".
    group.members = {{L"Ann", L"wxid_ann"}, {L"", L"wxid_bob"}, {L"Cy", L""}};
    CFriendWnd window(group);
    const ui::Controls& c = window.Ctl();
    EXPECT_EQ(c.Text("title"), W("详细信息"));
    EXPECT_EQ(c.Text("lphone"), W("手机号："));
    EXPECT_EQ(c.Text("lsign"), W("个性签名："));
    auto* list = c.FindAs<QListWidget>("contactlist");
    ASSERT_NE(list, nullptr);
    std::vector<std::wstring> rows;
    for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdWString());
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Ann (wxid_ann)", L"wxid_bob", L"Cy"}));
}

TEST_F(Dialogs, PersonDetailsShowTheAvatar) {
    TempFolder place;
    // A small red PNG is written to disk so the avatar label has a real image to load.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string path = place.Sub("avatar.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    FriendDetails person;
    person.avatarPath = path;
    CFriendWnd window(person);
    auto* avatar = window.Ctl().FindAs<QLabel>("userimage");
    ASSERT_NE(avatar, nullptr);
    EXPECT_FALSE(avatar->pixmap().isNull());
}

// ---- warning, About, update ---------------------------------------------

TEST_F(Dialogs, WarningClosesOnlyByItsNamedControl) {
    struct Case {
        const char* closeControl;
        const char* ignored;  // must leave it open
    };
    // The second constructor argument names the one control that closes the window; the other
    // control is clicked first and must leave it open.
    for (const Case& c : {Case{"btn_close", "confirm"}, Case{"confirm", "btn_close"}}) {
        SCOPED_TRACE(c.closeControl);
        CNormalWnd window(L"Folder error", c.closeControl);
        // Outside a modal loop a window that ends its loop hides at once.
        window.show();
        // The click itself succeeds; the window must still be visible afterwards.
        EXPECT_TRUE(Click(&window, c.ignored));
        EXPECT_TRUE(window.isVisible());
        // Hidden again so the modal run below starts from a closed window.
        window.hide();

        bool closed = false;
        int result = 0;
        ASSERT_TRUE(Answer(
            "NormalWnd", [&](QWidget* shown) { closed = Click(shown, c.closeControl); },
            [&] { result = window.DoModal(&owner); }));
        EXPECT_TRUE(closed);
        // Closing through the named control answers 1.
        EXPECT_EQ(result, 1);
    }
}

TEST_F(Dialogs, WarningShowsItsTexts) {
    UseProductLanguage("EN");
    CNormalWnd window(L"Folder error");
    EXPECT_EQ(window.windowTitle().toStdWString(), L"Folder error");
    EXPECT_EQ(window.Ctl().Text("title"), L"Warning");
    EXPECT_EQ(window.Ctl().Text("msg"), L"The selected folder is not a device backup.");
    EXPECT_EQ(window.Ctl().Text("msg1"),
              L"Please choose a folder that holds a device backup (Manifest.db or Manifest.mbdb).");
    EXPECT_EQ(window.Ctl().Text("confirm"), L"OK");
}

// Keeps each notification as "type:name", in arrival order.
class RecordingHandler : public ui::NotifyHandler {
public:
    void OnNotify(const ui::Notify& notify) override { seen.push_back(notify.type + ":" + notify.name); }
    std::vector<std::string> seen;
};

// The website click reaches the owner's handler. The close button closes the window without
// reaching the handler, so the handler records only one entry and the result is 2.
TEST_F(Dialogs, AboutHandsItsClicksToTheOwnersHandlerButClosesItself) {
    RecordingHandler handler;
    CAboutWnd window(&handler);
    int result = 0;
    bool clickedSite = false, clickedClose = false;
    ASSERT_TRUE(Answer(
        "AboutWnd",
        [&](QWidget* shown) {
            clickedSite = Click(shown, "btn_website");
            clickedClose = Click(shown, "closebtn");
        },
        [&] { result = window.DoModal(&owner); }));
    EXPECT_TRUE(clickedSite);
    EXPECT_TRUE(clickedClose);
    EXPECT_EQ(handler.seen, std::vector<std::string>{"click:btn_website"});
    EXPECT_EQ(result, 2);
}

TEST_F(Dialogs, AboutAndUpdateShowTheirTextsAndTheVersion) {
    // The version is required to be non-empty, so that the texts below really show it.
    const std::wstring version = QString::fromStdString(ProgramFileVersion()).toStdWString();
    ASSERT_FALSE(version.empty());
    UseProductLanguage("EN");
    CAboutWnd about(nullptr);
    EXPECT_EQ(about.windowTitle().toStdWString(), L"About");
    EXPECT_EQ(about.Ctl().Text("title"), L"About Tarvenix");
    EXPECT_EQ(about.Ctl().Text("btn_website"), L"Visit our website");
    // EN puts "Current version: " in front of the version; CN uses its own prefix, checked below.
    EXPECT_EQ(about.Ctl().Text("version"), L"Current version: " + version);

    UseProductLanguage("CN");
    CUpdateWnd update;
    EXPECT_EQ(update.windowTitle().toStdWString(), W("检查更新"));
    EXPECT_EQ(update.Ctl().Text("msg"), W("正在检查新版本..."));
    EXPECT_EQ(update.Ctl().Text("confirm"), W("关闭"));
    EXPECT_EQ(update.Ctl().Text("version"), W("当前版本： ") + version);
    // Replaces the "checking" message with the up-to-date message.
    update.ShowNoNewerVersion();
    EXPECT_EQ(update.Ctl().Text("msg"), W("当前已是最新版本。"));
}

// Unlike the warning window, this window's confirm button answers 2, the same as closing it.
TEST_F(Dialogs, UpdateWindowClosesOnConfirm) {
    CUpdateWnd window;
    bool clicked = false;
    int result = 0;
    ASSERT_TRUE(Answer(
        "UpdateWnd", [&](QWidget* shown) { clicked = Click(shown, "confirm"); },
        [&] { result = window.DoModal(&owner); }));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(result, 2);
}

}  // namespace
