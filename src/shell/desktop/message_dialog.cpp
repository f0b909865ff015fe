#include "shell/desktop/message_dialog.h"

#include "config/language_text.h"

namespace {

// "messagebackup.xml", "messagebackup.ui" and "messagebackup" are one layout.
std::string LayoutBaseName(const std::string& layout) {
    const size_t dot = layout.rfind('.');
    return dot == std::string::npos ? layout : layout.substr(0, dot);
}

}  // namespace

CMessageDialog::CMessageDialog(QWidget* owner, bool oneButton, const std::string& layout)
    : ui::Window("UINewdownWnd"),
      owner_(owner),
      oneButton_(oneButton),
      layout_(layout.empty() ? (oneButton ? "message.xml" : "message1.xml") : layout) {
    Create(layout_);
}

void CMessageDialog::SetTexts(const std::wstring& title, const std::wstring& message, int tag) {
    title_ = title;
    message_ = message;
    tag_ = tag;
}

void CMessageDialog::SetButtonTexts(const std::wstring& first, const std::wstring& second) {
    firstText_ = first;
    secondText_ = second;
}

bool CMessageDialog::IsBackupHelpLayout() const { return LayoutBaseName(layout_) == "messagebackup"; }

std::string CMessageDialog::FirstButtonName() const {
    if (IsBackupHelpLayout()) return "itunes";
    return oneButton_ ? "confirm" : "yes";
}

void CMessageDialog::ApplyTexts() {
    const ui::Controls& controls = Ctl();
    setWindowTitle(ui::ToQString(title_));
    controls.SetText("title", title_);
    controls.SetText("msessage", message_);
    controls.SetText("confirm", LanguageText(L"OK"));
    controls.SetToolTip("closebtn", LanguageText(L"Close"));
    std::wstring first = firstText_;
    if (first.empty()) first = LanguageText(IsBackupHelpLayout() ? L"BackupFromItunes" : L"OK");
    controls.SetText(FirstButtonName(), first);
    controls.SetText("no", secondText_.empty() ? LanguageText(L"Cancel") : secondText_);
    if (!oneButton_) controls.SetVisible("confirm", false);
}

int CMessageDialog::DoModal() {
    result_ = 2;
    if (!IsCreated()) return result_;
    ApplyTexts();
    SetTopmost(true);
    result_ = ui::Window::DoModal(owner_);
    return result_;
}

void CMessageDialog::OnNotify(const ui::Notify& notify) {
    if (notify.type != ui::kClick) return;
    if (notify.name == "yes" || notify.name == "itunes")
        EndModal(1);
    else if (notify.name == "no" || notify.name == "confirm" || notify.name == "closebtn")
        EndModal(2);
}

int ShowPrompt(QWidget* owner, const std::wstring& message, bool twoButtons, const std::wstring& first,
               const std::wstring& second) {
    CMessageDialog dialog(owner, !twoButtons);
    dialog.SetTexts(LanguageText(L"PromptTitle"), message);
    dialog.SetButtonTexts(first, second);
    return dialog.DoModal();
}
