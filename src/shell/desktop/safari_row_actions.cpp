#include "shell/desktop/safari_row_actions.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/text_codec.h"
#include "shell/desktop/desktop_open.h"
#include "shell/desktop/message_dialog.h"
#include "config/language_text.h"
#include "shell/ui/ui_controls.h"

namespace {

void ShowNotice(QWidget* owner, const wchar_t* messageKey) {
    CMessageDialog notice(owner, true);
    notice.SetTexts(LanguageText(L"Prompt"), LanguageText(messageKey));
    notice.DoModal();
}

}  // namespace

void OpenRowAddress(const std::wstring& url) {
    if (url.empty()) return;
    OpenWithDesktop(platform::WideToUtf8(url));
}

void CopyRowAddress(QWidget* owner, const std::wstring& url) {
    if (url.empty()) {
        ShowNotice(owner, L"AddrNotExist");
        return;
    }
    QGuiApplication::clipboard()->setText(ui::ToQString(url));
    ShowNotice(owner, L"LinkCopyed");
}
