// The password of an encrypted backup as the user gives it: the skin's
// dialog with a masked field, a wrong password asked again, the right one
// opening the records, cancel leading back to the backup list, a keybag that
// cannot be read told in a notice, and the password written nowhere.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "backup/backup_keys.h"
#include "backup_builder.h"
#include "backup_twin.h"
#include "config/language_text.h"
#include "config/text_fields.h"
#include "desktop/support/desktop_fixture.h"
#include "desktop/support/window_driver.h"
#include "extract/product_language.h"
#include "platform/path_util.h"
#include "platform/text_codec.h"
#include "model/category_id.h"
#include "plist_writer.h"
#include "shell/desktop/backup_password_wnd.h"
#include "shell/desktop/backup_unlock_worker.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/main_frame.h"
#include "shell/desktop/xmsg_list.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using namespace testing_ui;

namespace {

constexpr char kPasswordWindow[] = "BackupPasswordWnd";
// Not only ASCII: the field's text reaches the key derivation as UTF-8.
constexpr char kPassword[] = "Geheimnis \xE5\xAF\x86\xE7\xA0\x81 \xC3\xBC";

std::wstring TextOf(QWidget* root, const std::string& name) { return ui::Controls(root).Text(name); }

QLineEdit* PasswordField(QWidget* window) { return window->findChild<QLineEdit*>("password"); }

// Types `password` and clicks OK; true once the check has ended (the window
// then shows its answer or has closed).
bool SubmitPassword(QWidget* window, const char* password) {
    PasswordField(window)->setText(QString::fromUtf8(password));
    if (!Click(window, "confirm")) return false;
    auto* dialog = dynamic_cast<CBackupPasswordWnd*>(window);
    return dialog && WaitUntil([dialog] { return !dialog->Checking(); });
}

// A backup whose Manifest.plist says it is encrypted but whose keys cannot
// be read: `keybag` null leaves the keybag out.
std::string LockedBackup(const std::string& folder, const PlistValue::Data* keybag) {
    BackupBuilder backup(folder, ManifestKind::Sqlite);
    backup.WriteInfoPlist(DeviceFacts{});
    backup.AddFile("HomeDomain", "Library/SMS/sms.db", "x");
    backup.Finish();
    PlistValue::Dictionary manifest{{"IsEncrypted", true}, {"Version", "10.0"}};
    if (keybag) manifest["BackupKeyBag"] = PlistValue(*keybag);
    std::ofstream(platform::JoinPath(folder, "Manifest.plist"), std::ios::binary) << WriteXmlPlist(PlistValue(manifest));
    return folder;
}

// Answers every password window shown while it lives, once its modal loop
// runs, and counts them. Unlike a wait for one window, it also tells that
// none was shown.
class PasswordAnswers : public QObject {
public:
    explicit PasswordAnswers(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        qApp->installEventFilter(this);
    }
    ~PasswordAnswers() override { qApp->removeEventFilter(this); }
    int Shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == kPasswordWindow) {
            ++shown_;
            auto* window = static_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(window, [answer = answer_, window] { answer(window); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(QWidget*)> answer_;
    int shown_ = 0;
};

void Unlock(QWidget* window) { SubmitPassword(window, kPassword); }
void Cancel(QWidget* window) { Click(window, "cancel"); }

// ---- the window on its own --------------------------------------------

class PasswordWindow : public ::testing::Test {
protected:
    void SetUp() override { owner_.show(); }
    void TearDown() override { UseProductLanguage("CN"); }

    QWidget owner_;
    BackupUnlockWorker worker_;
    TempFolder root_;
};

TEST_F(PasswordWindow, FieldIsMaskedAndTheWindowSpeaksTheInterfaceLanguage) {
    for (const char* language : {"CN", "EN"}) {
        SCOPED_TRACE(language);
        UseProductLanguage(language);
        CBackupPasswordWnd window(root_.Sub("backup"), worker_);
        ASSERT_NE(PasswordField(&window), nullptr);
        PasswordAnswers answers([](QWidget* shown) {
            QLineEdit* field = PasswordField(shown);
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            EXPECT_EQ(shown->windowTitle().toStdWString(), LanguageText(L"BackupPasswordTitle"));
            EXPECT_EQ(TextOf(shown, "title"), LanguageText(L"BackupPasswordTitle"));
            EXPECT_EQ(TextOf(shown, "message"), LanguageText(L"BackupEncrypted"));
            EXPECT_EQ(field->placeholderText().toStdWString(), LanguageText(L"BackupPasswordHint"));
            EXPECT_EQ(TextOf(shown, "confirm"), LanguageText(L"OK"));
            EXPECT_EQ(TextOf(shown, "cancel"), LanguageText(L"Cancel"));
            EXPECT_EQ(TextOf(shown, "error"), L"");
            // OK waits for a password.
            EXPECT_FALSE(shown->findChild<QPushButton*>("confirm")->isEnabled());
            field->setText("x");
            EXPECT_TRUE(shown->findChild<QPushButton*>("confirm")->isEnabled());
            Cancel(shown);
        });
        EXPECT_EQ(window.DoModal(&owner_), CBackupPasswordWnd::kCancelled);
        EXPECT_EQ(answers.Shown(), 1);
        // What was typed does not stay in the field.
        EXPECT_TRUE(PasswordField(&window)->text().isEmpty());
    }
}

TEST_F(PasswordWindow, CancelAndCloseGiveUp) {
    for (const char* button : {"cancel", "closebtn"}) {
        SCOPED_TRACE(button);
        CBackupPasswordWnd window(root_.Sub("backup"), worker_);
        bool clicked = false;
        PasswordAnswers answers([&](QWidget* shown) { clicked = Click(shown, button); });
        EXPECT_EQ(window.DoModal(&owner_), CBackupPasswordWnd::kCancelled);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(window.Keys(), nullptr);
    }
}

// ---- the main window ------------------------------------------------------

class BackupPasswordFlow : public ::testing::Test {
protected:
    // The demo backup again, encrypted under kPassword.
    static void SetUpTestSuite() {
        root_ = new TempFolder;
        BackupEncryption how;
        how.password = kPassword;
        encrypted_ = WriteBackupTwin(DesktopSession::DemoBackup(), root_->Sub("encrypted"), ManifestKind::Sqlite, &how);
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != frame_.get() && window->isVisible()) window->close();
        frame_.reset();
        ForgetAllBackupKeys();
    }

    // The main window with `backup` named on its command line.
    void Open(const std::string& backup) {
        frame_ = std::make_unique<CMainFrame>(CMainFrame::Options{session_.AppFolder(), backup});
        ASSERT_TRUE(frame_->Init());
        frame_->show();
    }

    bool Visible(const char* name) { return frame_->Ctl().IsVisible(name); }

    // "Choose folder" with `folder` picked.
    void ChooseFolder(const std::string& folder) {
        WhenWindowShows("FolderPicker", [folder](QWidget* picker) {
            auto* dialog = qobject_cast<QFileDialog*>(picker);
            dialog->setDirectory(QString::fromStdString(folder));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        ASSERT_TRUE(Click(frame_.get(), "btn_choose_folder"));
    }

    // From the category page to the result page of `category`.
    void Analyse(int category) {
        ASSERT_TRUE(Visible("extapps"));
        ASSERT_TRUE(Click(frame_.get(), "btn_type" + std::to_string(category)));
        ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageResults; }));
        frame_->DataView()->WaitForAnalysis();
    }

    // On the start screen, nothing open and no backup read.
    void ExpectBackOnTheListWithNothingAnalysed() {
        EXPECT_TRUE(Visible("l_list"));
        EXPECT_FALSE(Visible("extapps"));
        EXPECT_FALSE(Visible("recoverying"));
        EXPECT_TRUE(frame_->BackupPath().empty());
        EXPECT_EQ(frame_->Stage(), 0);
        EXPECT_TRUE(frame_->DataView()->Run().BackupFolder().empty());
        EXPECT_EQ(frame_->DataView()->Run().Result(), nullptr);
        EXPECT_EQ(frame_->DataView()->Partners()->Count(), 0);
    }

    static TempFolder* root_;
    static std::string encrypted_;
    DesktopSession session_;
    std::unique_ptr<CMainFrame> frame_;
};

TempFolder* BackupPasswordFlow::root_ = nullptr;
std::string BackupPasswordFlow::encrypted_;

// Every file under `folder` that holds `needle`.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& needle) {
    std::vector<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        std::string contents;
        platform::ReadWholeFile(it->path().string(), contents);
        if (contents.find(needle) != std::string::npos) found.push_back(it->path().string());
    }
    return found;
}

// The password the user types in UTF-16 (as the program's own text files are).
std::string Utf16Le(const char* utf8) {
    const QString text = QString::fromUtf8(utf8);
    return std::string(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2);
}

TEST_F(BackupPasswordFlow, WrongPasswordIsAskedAgainAndTheRightOneOpensTheRecords) {
    bool checkShown = false, askedAgain = false;
    std::wstring error;
    PasswordAnswers answers([&](QWidget* window) {
        PasswordField(window)->setText("not the password");
        EXPECT_TRUE(Click(window, "confirm"));
        // While the key is derived: the progress in place of the error line,
        // nothing to type or confirm.
        checkShown = ui::Controls(window).CurrentTab("feedback") == 1 && !PasswordField(window)->isEnabled() &&
                     !window->findChild<QPushButton*>("confirm")->isEnabled();
        EXPECT_TRUE(WaitUntil([window] { return !dynamic_cast<CBackupPasswordWnd*>(window)->Checking(); }));
        error = TextOf(window, "error");
        const QLineEdit* field = PasswordField(window);
        askedAgain = window->isVisible() && field->isEnabled() && field->text().isEmpty() && !field->isUndoAvailable();
        Unlock(window);
    });
    // Named on the command line: the password is asked once the window shows.
    Open(encrypted_);
    ASSERT_TRUE(WaitUntil([&] { return KeptBackupKeys(encrypted_) != nullptr; }));
    EXPECT_TRUE(checkShown);
    EXPECT_EQ(error, LanguageText(L"WrongBackupPassword"));
    EXPECT_TRUE(askedAgain);
    EXPECT_EQ(FindTopLevel(kPasswordWindow), nullptr);
    EXPECT_TRUE(Visible("l_list"));

    // Its keys are kept: "recover now" goes on without asking again.
    ASSERT_TRUE(Click(frame_.get(), "btn_recovery_now"));
    Analyse(5);
    EXPECT_EQ(answers.Shown(), 1);
    const int encryptedMessages = frame_->DataView()->TotalCount();
    EXPECT_GT(encryptedMessages, 0);
    EXPECT_GT(frame_->DataView()->Items()->Count(), 0);

    // The plain backup of the same phone lists as many; opening it drops the
    // encrypted one's keys.
    ASSERT_TRUE(Click(frame_->DataView(), "btn_msgback"));
    ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageCategories; }));
    ASSERT_TRUE(Click(frame_.get(), "btn_back"));
    ChooseFolder(DesktopSession::DemoBackup());
    EXPECT_EQ(KeptBackupKeys(encrypted_), nullptr);
    Analyse(5);
    EXPECT_EQ(frame_->DataView()->TotalCount(), encryptedMessages);
    EXPECT_EQ(answers.Shown(), 1);

    // Nothing of either password went to the run log, the settings or any
    // other file of the user's.
    ASSERT_GT(fs::file_size(session_.Sub("data/tarvenix/log.txt")), 0u) << "the run log was not written";
    const std::string userFolders = fs::path(session_.Sub("data")).parent_path().string();
    for (const std::string& typed : {std::string(kPassword), Utf16Le(kPassword), std::string("not the password")})
        EXPECT_EQ(FilesHolding(userFolders, typed), std::vector<std::string>{});
}

// A recording's audio stays encrypted until it is opened: the link of its
// card decrypts it then, and the viewer gets a copy outside the backup.
TEST_F(BackupPasswordFlow, ARecordingsAudioIsDecryptedWhenItsLinkIsOpened) {
    PasswordAnswers answers(Unlock);
    Open(encrypted_);
    ASSERT_TRUE(WaitUntil([&] { return KeptBackupKeys(encrypted_) != nullptr; }));
    ASSERT_TRUE(Click(frame_.get(), "btn_recovery_now"));
    Analyse(kCategoryVoiceMemos);
    CHistoryRecUI* view = frame_->DataView();
    int row = -1;
    for (int i = 0; i < view->Partners()->Count(); ++i)
        if (view->Partners()->Row(i).Text("IText_id") == L"Guitar idea") row = i;
    ASSERT_GE(row, 0);
    view->Partners()->Select(row);
    auto* card = view->Items()->Row(0).FindAs<QLabel>("rhEdit_msg_memo");
    ASSERT_NE(card, nullptr);
    const std::wstring file = view->Partners()->Row(row).Text("IText_lastmsg");
    ASSERT_NE(card->text().toStdWString().find(file), std::wstring::npos);
    emit card->linkActivated(QString::fromStdWString(file));
    ASSERT_TRUE(WaitUntil([&] { return !session_.OpenedByFileManager().empty(); }));
    const std::string opened = session_.OpenedByFileManager().back();
    EXPECT_FALSE(platform::IsInsideFolder(opened, encrypted_));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(opened, bytes));
    EXPECT_EQ(bytes.substr(4, 8), "ftypM4A ");  // the plain audio, not its encrypted bytes
}

TEST_F(BackupPasswordFlow, CancelLeadsBackToTheListWithNothingAnalysed) {
    PasswordAnswers answers(Cancel);
    Open(encrypted_);
    ASSERT_TRUE(WaitUntil([&] { return answers.Shown() == 1 && !FindTopLevel(kPasswordWindow); }));
    // Still listed and selected, to be tried again.
    EXPECT_EQ(frame_->Ctl().FindAs<QListWidget>("itunes_list")->currentRow(), 0);
    ExpectBackOnTheListWithNothingAnalysed();

    ASSERT_TRUE(Click(frame_.get(), "btn_recovery_now"));
    EXPECT_EQ(answers.Shown(), 2);
    ExpectBackOnTheListWithNothingAnalysed();
    EXPECT_EQ(KeptBackupKeys(encrypted_), nullptr);
}

// Keys dropped behind the window's back: the analysis is refused, the
// password asked, and the same analysis goes on (or, cancelled, nothing does).
TEST_F(BackupPasswordFlow, AnalysisRefusedForItsKeysAsksThePasswordAgain) {
    for (const bool give : {true, false}) {
        SCOPED_TRACE(give ? "password given" : "cancelled");
        {
            PasswordAnswers answers(Unlock);
            Open(encrypted_);
            ASSERT_TRUE(WaitUntil([&] { return KeptBackupKeys(encrypted_) != nullptr; }));
        }
        ASSERT_TRUE(Click(frame_.get(), "btn_recovery_now"));
        ForgetBackupKeys(encrypted_);

        PasswordAnswers answers(give ? Unlock : Cancel);
        ASSERT_TRUE(Click(frame_.get(), "btn_type5"));
        EXPECT_EQ(answers.Shown(), 1);
        if (give) {
            ASSERT_TRUE(WaitUntil([&] { return frame_->PageIndex() == kPageResults; }));
            EXPECT_GT(frame_->DataView()->TotalCount(), 0);
        } else {
            ExpectBackOnTheListWithNothingAnalysed();
        }
        frame_->DataView()->WaitForAnalysis();
        // The password window was all: no notice of the refusal.
        Pump(50);
        EXPECT_EQ(FindTopLevel("UINewdownWnd"), nullptr);
        // The window's end drops the keys it kept.
        frame_.reset();
        EXPECT_EQ(KeptBackupKeys(encrypted_), nullptr);
    }
}

// Cancel while the right password is being checked: the window closes at
// once and the keys the derivation ends with are dropped, whenever it ends.
TEST_F(BackupPasswordFlow, CancelWhileCheckingDropsTheKeys) {
    BackupUnlockWorker worker;
    CBackupPasswordWnd window(encrypted_, worker);
    bool cancelledWhileChecking = false;
    PasswordAnswers answers([&](QWidget* shown) {
        PasswordField(shown)->setText(QString::fromUtf8(kPassword));
        Click(shown, "confirm");
        cancelledWhileChecking = window.Checking() && Click(shown, "cancel");
    });
    EXPECT_EQ(window.DoModal(nullptr), CBackupPasswordWnd::kCancelled);
    EXPECT_TRUE(cancelledWhileChecking);
    EXPECT_EQ(window.Keys(), nullptr);
    worker.Wait();
    EXPECT_EQ(worker.TakeResult().keys, nullptr);
    EXPECT_EQ(KeptBackupKeys(encrypted_), nullptr);
}

TEST_F(BackupPasswordFlow, KeybagThatCannotBeReadIsToldAndLeadsBackToTheList) {
    const PlistValue::Data damaged = {'n', 'o', 't', ' ', 'a', ' ', 'k', 'e', 'y', 'b', 'a', 'g'};
    const struct {
        const char* what;
        const PlistValue::Data* keybag;
        UnlockStatus status;
    } cases[] = {{"no keybag", nullptr, UnlockStatus::kNoKeybag},
                 {"damaged keybag", &damaged, UnlockStatus::kDamagedKeybag}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string backup = LockedBackup(session_.Sub(c.what), c.keybag);
        Open(DesktopSession::DemoBackup());
        // Picked through "choose folder": the password comes first.
        PasswordAnswers answers([](QWidget* window) { SubmitPassword(window, "whatever"); });
        std::wstring notice;
        WhenWindowShows("UINewdownWnd", [&](QWidget* shown) {
            notice = TextOf(shown, "msessage");
            Click(shown, "confirm");
        });
        ChooseFolder(backup);
        EXPECT_EQ(answers.Shown(), 1);
        // The notice says what is wrong with the keys.
        const UnlockResult unlock = BackupKeys::Unlock(backup, SecretBytes::FromText("whatever"));
        ASSERT_EQ(unlock.status, c.status);
        EXPECT_EQ(notice, FillTextFields(LanguageText(L"BackupKeysUnreadable"), {platform::Utf8ToWide(unlock.problem)}));
        ExpectBackOnTheListWithNothingAnalysed();
        EXPECT_EQ(KeptBackupKeys(backup), nullptr);
    }
}

}  // namespace
