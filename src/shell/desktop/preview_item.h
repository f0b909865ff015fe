// A file's preview row: a picture's thumbnail or a placeholder for videos,
// sounds and other attachments, with the caption "name(size)". Clicking the
// picture sends "click" from "btn_photo_open" to the owner's handler; what
// opening means is the owner's business (CPreviewItem::Containing finds the
// row of the clicked control).
#pragma once

#include <string>

#include <QWidget>

#include "shell/desktop/photo_thumbnail.h"
#include "shell/ui/ui_controls.h"
#include "shell/ui/ui_notify.h"

enum class PreviewKind { Picture, Video, Audio, File };

class CPreviewItem : public QWidget {
public:
    // `path`: the file (UTF-8); `shownName`: the name the caption starts with.
    CPreviewItem(QWidget* parent, PreviewKind kind, const std::string& path, const std::wstring& shownName,
                 ui::NotifyHandler* handler);

    // False when the row's layout did not load (the row is then empty).
    bool IsBuilt() const { return controls_.Root() != nullptr; }
    const ui::Controls& Ctl() const { return controls_; }
    PreviewKind Kind() const { return kind_; }
    const std::string& Path() const { return path_; }
    std::wstring Caption() const;
    const Thumbnail& Picture() const { return thumbnail_; }

    // The row `control` belongs to, or null.
    static CPreviewItem* Containing(QWidget* control);

private:
    PreviewKind kind_;
    std::string path_;
    Thumbnail thumbnail_;
    ui::Controls controls_;
};
