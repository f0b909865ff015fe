// The folder selection window: an edit with the folder, a button that opens
// the folder picker into it, OK and Cancel.
#pragma once

#include <string>

#include "shell/ui/ui_window.h"

class CDirSelectWnd : public ui::Window {
public:
    // `folder` empty: DefaultFolder(). `caption` empty: "DirSelectMsg1".
    // Folders are UTF-8 paths.
    explicit CDirSelectWnd(const std::string& folder = std::string(), const std::wstring& caption = std::wstring());

    // "<Documents>/RecoverySave".
    static std::string DefaultFolder();

    // The window's title (also shown by a "title" label when the layout has one).
    void SetTitle(const std::wstring& title);

    // Modal over `owner`: 1 when "btn_OK" took the folder, 2 when cancelled
    // (also when the layout does not load).
    using ui::Window::DoModal;

    // What "btn_OK" took from "SavePath"; the preset until then.
    const std::string& Folder() const { return folder_; }

    void OnNotify(const ui::Notify& notify) override;

private:
    void PickFolder();

    std::string folder_;
};
