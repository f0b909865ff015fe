// The actions on a browser row's address: open it in the desktop's browser,
// or copy it to the clipboard.
#pragma once

#include <string>

class QWidget;

// Hands the address to the desktop (OpenWithDesktop); an empty one does nothing.
void OpenRowAddress(const std::wstring& url);

// Puts the address on the clipboard and says so in a notice over `owner`
// ("LinkCopyed"); an empty address leaves the clipboard alone and shows
// "AddrNotExist". Both notices are titled "Prompt".
void CopyRowAddress(QWidget* owner, const std::wstring& url);
