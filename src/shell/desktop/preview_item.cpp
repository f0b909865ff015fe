#include "shell/desktop/preview_item.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "view/file_size_caption.h"
#include "shell/ui/ui_skin.h"

namespace {

const char* Placeholder(PreviewKind kind) {
    switch (kind) {
    case PreviewKind::Video: return "movietype.png";
    case PreviewKind::Audio: return "soundType.png";
    default: return "attach.png";
    }
}

}  // namespace

CPreviewItem::CPreviewItem(QWidget* parent, PreviewKind kind, const std::string& path, const std::wstring& shownName,
                           ui::NotifyHandler* handler)
    : QWidget(parent), kind_(kind), path_(path) {
    const bool picture = kind == PreviewKind::Picture || kind == PreviewKind::Video;
    QWidget* root = ui::LoadLayout(picture ? "Item_Photo_preview" : "Item_Attachment_preview", this);
    if (!root) return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);
    controls_.SetRoot(root);

    const QFileInfo file(QString::fromStdString(path));
    std::wstring caption = FileSizeCaption(shownName, file.exists() ? static_cast<uint64_t>(file.size()) : 0);
    if (kind == PreviewKind::Picture) {
        thumbnail_ = MakeThumbnail(path);
        if (thumbnail_.valid()) caption += PictureSizeSuffix(thumbnail_.sourceWidth, thumbnail_.sourceHeight);
        if (auto* label = controls_.FindAs<QLabel>("picLayout")) label->setPixmap(ThumbnailPixmap(thumbnail_));
    } else {
        // A placeholder missing from the skin leaves the box empty.
        controls_.SetImage("picLayout", Placeholder(kind));
    }
    const std::string captionLabel = picture ? "Lab_FileName_photo" : "Lab_FileName";
    controls_.SetText(captionLabel, caption);
    controls_.SetToolTip(captionLabel, caption);
    ui::ConnectControls(root, handler);
}

std::wstring CPreviewItem::Caption() const {
    return controls_.Text(kind_ == PreviewKind::Picture || kind_ == PreviewKind::Video ? "Lab_FileName_photo"
                                                                                        : "Lab_FileName");
}

CPreviewItem* CPreviewItem::Containing(QWidget* control) {
    for (QWidget* widget = control; widget; widget = widget->parentWidget())
        if (auto* item = dynamic_cast<CPreviewItem*>(widget)) return item;
    return nullptr;
}
