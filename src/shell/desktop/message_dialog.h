// The prompt and notice window every question and message goes through: a
// title, a message and one or two answer buttons. The result is 1 for the
// first answer ("yes", or "itunes" in the backup-help layout) and 2 for the
// second answer, the single button of a notice and the close button.
#pragma once

#include <string>

#include "shell/ui/ui_window.h"

class CMessageDialog : public ui::Window {
public:
    // `layout` empty: "message.xml" for a one-button notice, "message1.xml"
    // for a two-button prompt. Callers may name another layout with the same
    // controls ("messagebackup.xml", "messageitunespass.xml").
    CMessageDialog(QWidget* owner, bool oneButton, const std::string& layout = std::string());

    void SetTexts(const std::wstring& title, const std::wstring& message, int tag = 0);
    // Empty texts keep the defaults ("OK" or "BackupFromItunes"; "Cancel").
    void SetButtonTexts(const std::wstring& first, const std::wstring& second);

    // Modal over the owner, centred on it and topmost; 1 or 2. A layout that
    // does not load answers 2 without showing anything.
    int DoModal();

    int Tag() const { return tag_; }
    int Result() const { return result_; }
    const std::string& Layout() const { return layout_; }

    void OnNotify(const ui::Notify& notify) override;

private:
    void ApplyTexts();
    bool IsBackupHelpLayout() const;
    std::string FirstButtonName() const;

    QWidget* owner_;
    bool oneButton_;
    std::string layout_;
    std::wstring title_;
    std::wstring message_;
    std::wstring firstText_;
    std::wstring secondText_;
    int tag_ = 0;
    int result_ = 2;
};

// The common prompt: title "PromptTitle", a one-button notice or a two-button
// question with optional button texts; returns the dialog's result.
int ShowPrompt(QWidget* owner, const std::wstring& message, bool twoButtons, const std::wstring& first = std::wstring(),
               const std::wstring& second = std::wstring());
