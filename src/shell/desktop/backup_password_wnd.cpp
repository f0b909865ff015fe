#include "shell/desktop/backup_password_wnd.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <QLineEdit>

#include "backup/backup_keys.h"
#include "backup/secret_bytes.h"
#include "config/language_text.h"
#include "config/text_fields.h"
#include "platform/text_codec.h"
#include "shell/desktop/backup_unlock_worker.h"
#include "shell/desktop/message_dialog.h"

namespace {

// The pages of "feedback": the error line, or the progress of a check.
constexpr int kErrorPage = 0;
constexpr int kProgressPage = 1;

}  // namespace

CBackupPasswordWnd::CBackupPasswordWnd(std::string backupFolder, BackupUnlockWorker& worker)
    : ui::Window("BackupPasswordWnd"), backupFolder_(std::move(backupFolder)), worker_(worker) {
    if (!Create("backuppassword.xml")) return;
    if (auto* field = Ctl().FindAs<QLineEdit>("password")) {
        // The field is masked whatever the layout says.
        field->setEchoMode(QLineEdit::Password);
        QObject::connect(field, &QLineEdit::returnPressed, this, [this] { CheckPassword(); });
    }
}

void CBackupPasswordWnd::ApplyTexts() {
    const ui::Controls& controls = Ctl();
    const std::wstring title = LanguageText(L"BackupPasswordTitle");
    setWindowTitle(ui::ToQString(title));
    controls.SetText("title", title);
    controls.SetToolTip("closebtn", LanguageText(L"Close"));
    controls.SetText("message", LanguageText(L"BackupEncrypted"));
    controls.SetText("checking", LanguageText(L"CheckingBackupPassword"));
    controls.SetText("confirm", LanguageText(L"OK"));
    controls.SetText("cancel", LanguageText(L"Cancel"));
    if (auto* field = controls.FindAs<QLineEdit>("password"))
        field->setPlaceholderText(ui::ToQString(LanguageText(L"BackupPasswordHint")));
}

int CBackupPasswordWnd::DoModal(QWidget* owner) {
    if (!IsCreated()) return kCancelled;
    keys_.reset();
    problem_.clear();
    ApplyTexts();
    Ctl().SetText("error", std::wstring());
    ShowChecking(false);
    SetTopmost(true);
    if (QWidget* field = Find("password")) field->setFocus();
    return ui::Window::DoModal(owner);
}

void CBackupPasswordWnd::CheckPassword() {
    auto* field = Ctl().FindAs<QLineEdit>("password");
    if (checking_ || !field || field->text().isEmpty()) return;
    QString typed = field->text();
    // setText, unlike clear(), also drops the field's undo history, which
    // holds the typed characters.
    field->setText(QString());
    QByteArray utf8 = typed.toUtf8();
    SecretBytes password = SecretBytes::FromText(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    WipeBytes(utf8.data(), static_cast<size_t>(utf8.size()));
    WipeBytes(typed.data(), static_cast<size_t>(typed.size()) * sizeof(QChar));
    worker_.Start(backupFolder_, std::move(password));
    ShowChecking(true);
    SetTimer(kPollTimer, kPollMilliseconds);
}

void CBackupPasswordWnd::OnTimer(int id) {
    if (id != kPollTimer) return;
    const int percent = std::clamp(worker_.Percent(), 0, 100);
    Ctl().SetValue("progress", percent);
    Ctl().SetText("percent", std::to_wstring(percent) + L"%");
    if (worker_.Running()) return;
    KillTimer(kPollTimer);
    CheckEnded();
}

void CBackupPasswordWnd::CheckEnded() {
    UnlockResult result = worker_.TakeResult();
    ShowChecking(false);
    switch (result.status) {
        case UnlockStatus::kUnlocked:
            keys_ = std::move(result.keys);
            EndModal(kUnlocked);
            break;
        case UnlockStatus::kNotEncrypted:
            // Nothing to unlock: the backup reads as it is.
            EndModal(kUnlocked);
            break;
        case UnlockStatus::kWrongPassword:
            Ctl().SetText("error", LanguageText(L"WrongBackupPassword"));
            if (QWidget* field = Find("password")) field->setFocus();
            break;
        case UnlockStatus::kNoKeybag:
        case UnlockStatus::kDamagedKeybag:
            problem_ = result.problem;
            EndModal(kUnreadable);
            break;
    }
}

void CBackupPasswordWnd::ShowChecking(bool checking) {
    checking_ = checking;
    const ui::Controls& controls = Ctl();
    const auto* field = controls.FindAs<QLineEdit>("password");
    controls.SetEnabled("password", !checking);
    controls.SetEnabled("confirm", !checking && field && !field->text().isEmpty());
    controls.SelectTab("feedback", checking ? kProgressPage : kErrorPage);
    if (!checking) return;
    controls.SetText("error", std::wstring());
    controls.SetValue("progress", 0);
    controls.SetText("percent", L"0%");
}

void CBackupPasswordWnd::Cancel() {
    if (checking_) {
        // The derivation cannot be broken off: it ends on the worker's thread
        // and its keys are dropped there.
        KillTimer(kPollTimer);
        worker_.Abandon();
        ShowChecking(false);
    }
    if (auto* field = Ctl().FindAs<QLineEdit>("password")) field->setText(QString());
    EndModal(kCancelled);
}

void CBackupPasswordWnd::OnNotify(const ui::Notify& notify) {
    if (notify.type == ui::kTextChanged && notify.name == "password") {
        const auto* field = Ctl().FindAs<QLineEdit>("password");
        Ctl().SetEnabled("confirm", !checking_ && field && !field->text().isEmpty());
    } else if (notify.type == ui::kClick) {
        if (notify.name == "confirm")
            CheckPassword();
        else if (notify.name == "cancel" || notify.name == "closebtn")
            Cancel();
    }
}

void CBackupPasswordWnd::OnCloseRequest() { Cancel(); }

bool AskBackupPassword(QWidget* owner, BackupUnlockWorker& worker, const std::string& backupFolder) {
    CBackupPasswordWnd window(backupFolder, worker);
    switch (window.DoModal(owner)) {
        case CBackupPasswordWnd::kUnlocked:
            if (window.Keys()) KeepBackupKeys(backupFolder, window.Keys());
            return true;
        case CBackupPasswordWnd::kUnreadable:
            ShowPrompt(owner,
                       FillTextFields(LanguageText(L"BackupKeysUnreadable"), {platform::Utf8ToWide(window.Problem())}),
                       false);
            return false;
        default:
            return false;
    }
}
