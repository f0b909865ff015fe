#include "shell/desktop/xmsg_list.h"

#include <algorithm>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QThreadPool>
#include <QVBoxLayout>

#include "shell/desktop/elided_label.h"
#include "shell/desktop/photo_thumbnail.h"
#include "shell/ui/ui_skin.h"

namespace {

// The list row a widget belongs to.
constexpr char kRowIndex[] = "xmsg_row";
// Cell width of the photo grid (the thumbnail and its margins).
constexpr int kGridCellWidth = 110;
// Rows kept ready above and below the view, so a small scroll shows no gap.
constexpr int kSpareRows = 2;
// The layout a row widget was built from, and how many of each wait for reuse.
constexpr char kRowLayout[] = "xmsg_layout";
constexpr size_t kSparePerLayout = 120;

void Repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// The style sheet reads deleted="true" on a row and on each of its texts.
void MarkDeleted(QWidget* row, bool deleted) {
    if (row->property("deleted").toBool() == deleted) return;
    row->setProperty("deleted", deleted);
    Repolish(row);
    for (QWidget* child : row->findChildren<QWidget*>()) {
        child->setProperty("deleted", deleted);
        Repolish(child);
    }
}

int RowOf(const QWidget* widget) {
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        const QVariant index = at->property(kRowIndex);
        if (index.isValid()) return index.toInt();
    }
    return -1;
}

}  // namespace

CXMsgList::CXMsgList(Mode mode, QWidget* parent) : QScrollArea(parent), mode_(mode) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    content_->setObjectName("xmsg_content");
    if (mode == kChatMode) {
        auto* outer = new QVBoxLayout(content_);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        column_ = new QVBoxLayout;
        column_->setContentsMargins(0, 0, 0, 0);
        column_->setSpacing(6);
        cells_ = new QGridLayout;
        cells_->setContentsMargins(6, 6, 6, 6);
        cells_->setSpacing(6);
        cells_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        outer->addLayout(column_);
        outer->addLayout(cells_);
        outer->addStretch(1);
    }
    setWidget(content_);
    emptyLine_ = new QLabel(viewport());
    emptyLine_->setObjectName("emptyLine");
    emptyLine_->setProperty("role", "emptyline");
    emptyLine_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    emptyLine_->setWordWrap(true);
    emptyLine_->hide();
    if (mode == kListMode)
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowVisibleRows(); });
}

void CXMsgList::Clear() {
    selected_ = -1;
    for (ShownRow& row : rows_) {
        row.widget->hide();
        if (column_) column_->removeWidget(row.widget);
        if (cells_) cells_->removeWidget(row.widget);
        row.widget->setProperty(kRowIndex, -1);
        // Loading a row layout costs far more than filling one: the widgets
        // wait for the next fill, up to two pages of each layout.
        std::vector<QWidget*>& spare = spare_[row.widget->property(kRowLayout).toString().toStdString()];
        if (spare.size() < kSparePerLayout)
            spare.push_back(row.widget);
        else
            row.widget->deleteLater();
    }
    rows_.clear();
    records_.clear();
    rowHeight_ = 0;
    content_->setMinimumHeight(0);
    verticalScrollBar()->setValue(0);
    UpdateEmptyLine();
}

void CXMsgList::SetEmptyText(const std::wstring& text) {
    emptyLine_->setText(QString::fromStdWString(text));
    UpdateEmptyLine();
}

std::wstring CXMsgList::EmptyText() const {
    return emptyLine_->isVisibleTo(this) ? emptyLine_->text().toStdWString() : std::wstring();
}

void CXMsgList::UpdateEmptyLine() {
    const bool shown = records_.empty() && !emptyLine_->text().isEmpty();
    if (shown) {
        emptyLine_->setGeometry(viewport()->rect().adjusted(16, 32, -16, 0));
        emptyLine_->raise();
    }
    emptyLine_->setVisible(shown);
}

void CXMsgList::SetRows(int category, std::vector<BaseItem*> rows) {
    Clear();
    category_ = category;
    records_ = std::move(rows);
    if (mode_ == kListMode) {
        ShowVisibleRows();
        if (!records_.empty()) Select(0);
    } else {
        BuildPage();
    }
    UpdateEmptyLine();
}

int CXMsgList::BuiltCount() const { return static_cast<int>(rows_.size()); }

BaseItem* CXMsgList::Record(int index) const {
    return index >= 0 && index < Count() ? records_[static_cast<size_t>(index)] : nullptr;
}

RowContent CXMsgList::ContentOf(int index) const {
    const BaseItem& record = *records_[static_cast<size_t>(index)];
    return mode_ == kListMode ? PartnerRowContent(category_, record) : ItemRowContent(category_, record);
}

QWidget* CXMsgList::MakeRowWidget(const std::string& layout) {
    std::vector<QWidget*>& spare = spare_[layout];
    if (!spare.empty()) {
        QWidget* widget = spare.back();
        spare.pop_back();
        return widget;
    }
    QWidget* widget = ui::LoadLayout(layout, content_);
    if (!widget) widget = new QWidget(content_);  // a missing layout leaves an empty row, not a hole
    widget->setProperty(kRowLayout, QString::fromStdString(layout));
    widget->installEventFilter(this);
    ui::ConnectControls(widget, this);
    return widget;
}

void CXMsgList::Fill(ShownRow& row, int index) {
    row.index = index;
    row.content = ContentOf(index);
    row.widget->setProperty(kRowIndex, index);
    const ui::Controls controls(row.widget);
    for (const auto& [control, text] : row.content.texts) {
        auto* label = controls.FindAs<QLabel>(control);
        const QString value = QString::fromStdWString(text);
        if (label && ElidesText(*label, value)) {
            if (!label->property("elide_watched").toBool()) {
                label->setProperty("elide_watched", true);
                label->installEventFilter(this);
            }
            SetElidedText(*label, value);
        } else if (label && mode_ == kChatMode && control.compare(0, 11, "labUserName") == 0) {
            // A sender's name beside a bubble takes at most a third of the list.
            SetTextElidedTo(*label, value, std::max(120, viewport()->width() / 3));
        } else if (label && label->maximumWidth() < QWIDGETSIZE_MAX && !Qt::mightBeRichText(value)) {
            // A text its layout gives a widest size (a file's name) is cut there.
            SetTextElidedTo(*label, value, label->maximumWidth());
        } else {
            controls.SetText(control, text);
        }
        if (mode_ == kChatMode && control.compare(0, 10, "rhEdit_msg") == 0) {
            WidenBubble(label);
            // An attachment-only message shows its attachment line, not an empty text.
            controls.SetVisible(control, !text.empty() || !row.content.attachment);
        }
    }
    // A reused row widget shows what this row shows, not its former fields.
    // A mark only a few rows carry: a reused widget must not keep it.
    controls.SetVisible("lockedTag", false);
    for (const auto& [control, shown] : row.content.shown) controls.SetVisible(control, shown);
    // Deleted bubbles say so in words and with their mark, not by colour alone
    // (a row that says it in its own text gives the mark no words).
    controls.SetVisible("deletedTag", row.content.deleted && row.content.Text("deletedTag"));
    controls.SetVisible("attachLine", row.content.attachment);
    controls.SetChecked("selectitem", records_[static_cast<size_t>(index)]->selected != 0);
    controls.SetVisible("selectitem", checks_);
    // The picture area takes room only for a row with a picture.
    controls.SetVisible("picLayout", false);
    row.widget->setProperty("outgoing", row.content.outgoing);
    MarkDeleted(row.widget, row.content.deleted);
    const bool selected = index == selected_;
    if (row.widget->property("selected").toBool() != selected) {
        row.widget->setProperty("selected", selected);
        Repolish(row.widget);
    }
}

// A word-wrapped label asks for a narrow, tall box; a bubble should rather
// be as wide as its text, up to most of the list's width.
void CXMsgList::WidenBubble(QLabel* label) const {
    if (!label) return;
    // Measured in the font the style sheet gives the label.
    label->ensurePolished();
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setHtml(label->text());
    const int widest = viewport()->width() * 3 / 5;
    label->setMinimumWidth(std::min(static_cast<int>(document.idealWidth()) + 2, std::max(widest, 120)));
}

// Rows filled before the list had its real width (the first conversation
// after start, filled while the window was still being laid out) are measured
// again once it has.
void CXMsgList::WidenBubbles() {
    if (mode_ != kChatMode || viewport()->width() == bubbleWidthFor_) return;
    bubbleWidthFor_ = viewport()->width();
    for (const ShownRow& row : rows_)
        for (QLabel* label : row.widget->findChildren<QLabel*>())
            if (label->objectName().startsWith(QLatin1String("rhEdit_msg"))) WidenBubble(label);
}

CXMsgList::ShownRow* CXMsgList::Shown(int index) {
    for (ShownRow& row : rows_)
        if (row.index == index) return &row;
    return nullptr;
}

const CXMsgList::ShownRow* CXMsgList::Shown(int index) const {
    return const_cast<CXMsgList*>(this)->Shown(index);
}

void CXMsgList::ShowVisibleRows() {
    if (records_.empty()) return;
    if (rowHeight_ == 0) {
        // The first row tells the height of them all.
        rows_.push_back({MakeRowWidget(ContentOf(0).layout), -1, {}});
        rowHeight_ = std::max(1, rows_.back().widget->sizeHint().height());
        content_->setMinimumHeight(rowHeight_ * Count());
    }
    const int top = verticalScrollBar()->value();
    const int height = std::max(viewport()->height(), rowHeight_);
    const int first = std::max(0, top / rowHeight_ - kSpareRows);
    const int last = std::min(Count() - 1, (top + height) / rowHeight_ + kSpareRows);
    for (ShownRow& row : rows_)
        if (row.index < first || row.index > last) row.index = -1;
    const int width = viewport()->width();
    for (int index = first; index <= last; ++index) {
        ShownRow* row = Shown(index);
        if (!row) {
            const auto free = std::find_if(rows_.begin(), rows_.end(), [](const ShownRow& r) { return r.index < 0; });
            if (free != rows_.end()) {
                row = &*free;
            } else {
                rows_.push_back({MakeRowWidget(ContentOf(index).layout), -1, {}});
                row = &rows_.back();
            }
            Fill(*row, index);
        }
        row->widget->setGeometry(0, index * rowHeight_, width, rowHeight_);
        row->widget->show();
    }
    for (ShownRow& row : rows_)
        if (row.index < 0) row.widget->hide();
}

void CXMsgList::ShowThumbnail(QWidget* row, const std::string& file) {
    auto* image = ui::Controls(row).FindAs<QAbstractButton>("image");
    if (!image) return;
    // A reused cell must not show its former picture, nor get it late.
    image->setIcon(QIcon());
    const QString token = QString::fromStdString(file);
    image->setProperty("thumbnail_of", token);
    if (file.empty()) return;
    // Decoding a camera picture takes a while: a worker makes the thumbnail
    // and the row shows it when it is ready, if the row still shows that file.
    QPointer<QAbstractButton> target(image);
    QThreadPool::globalInstance()->start([target, file, token] {
        const Thumbnail thumbnail = MakeThumbnail(file);
        if (!thumbnail.valid()) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, thumbnail, token] {
                if (!target || target->property("thumbnail_of").toString() != token) return;
                target->setIcon(QIcon(ThumbnailPixmap(thumbnail)));
                target->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
            },
            Qt::QueuedConnection);
    });
}

void CXMsgList::BuildPage() {
    columns_ = grid_ ? GridColumns() : 1;
    setUpdatesEnabled(false);
    bubbleWidthFor_ = viewport()->width();
    rows_.reserve(records_.size());
    for (int index = 0; index < Count(); ++index) {
        rows_.push_back({MakeRowWidget(ContentOf(index).layout), -1, {}});
        Fill(rows_.back(), index);
        if (grid_) ShowThumbnail(rows_.back().widget, rows_.back().content.file);
        PlaceCell(rows_.back().widget, index);
    }
    setUpdatesEnabled(true);
}

void CXMsgList::PlaceCell(QWidget* row, int index) {
    if (grid_)
        cells_->addWidget(row, index / columns_, index % columns_);
    else
        column_->addWidget(row);
    row->show();
}

int CXMsgList::GridColumns() const { return std::max(1, viewport()->width() / kGridCellWidth); }

ui::Controls CXMsgList::Row(int index) {
    if (index < 0 || index >= Count()) return ui::Controls();
    if (mode_ == kListMode && !Shown(index)) {
        verticalScrollBar()->setValue(index * rowHeight_);
        ShowVisibleRows();
    }
    const ShownRow* row = Shown(index);
    return ui::Controls(row ? row->widget : nullptr);
}

const RowContent* CXMsgList::Content(int index) const {
    const ShownRow* row = Shown(index);
    return row ? &row->content : nullptr;
}

void CXMsgList::Select(int index, bool notify) {
    if (index < 0 || index >= Count()) return;
    if (selected_ != index) {
        MarkSelected(selected_, false);
        selected_ = index;
        MarkSelected(selected_, true);
    }
    if (mode_ == kListMode) {
        const int top = index * rowHeight_;
        ensureVisible(0, top + rowHeight_ / 2, 0, rowHeight_ / 2 + 1);
        ShowVisibleRows();
    }
    if (notify && handler_) {
        ui::Notify selectNotify;
        selectNotify.type = ui::kItemSelect;
        selectNotify.name = objectName().toStdString();
        selectNotify.control = this;
        selectNotify.index = index;
        handler_->OnNotify(selectNotify);
    }
}

void CXMsgList::MarkSelected(int index, bool selected) {
    if (ShownRow* row = Shown(index)) {
        row->widget->setProperty("selected", selected);
        Repolish(row->widget);
    }
}

void CXMsgList::RefreshChecks() {
    for (const ShownRow& row : rows_)
        if (row.index >= 0)
            ui::Controls(row.widget).SetChecked("selectitem", records_[static_cast<size_t>(row.index)]->selected != 0);
}

bool CXMsgList::eventFilter(QObject* watched, QEvent* event) {
    ElideOnResize(watched, event);
    if (event->type() == QEvent::MouseButtonPress && mode_ == kListMode) {
        const int index = RowOf(qobject_cast<QWidget*>(watched));
        if (index >= 0) Select(index);
    }
    return QScrollArea::eventFilter(watched, event);
}

void CXMsgList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    UpdateEmptyLine();
    WidenBubbles();
    if (mode_ == kListMode) {
        ShowVisibleRows();
    } else if (grid_ && GridColumns() != columns_ && !rows_.empty()) {
        columns_ = GridColumns();
        for (const ShownRow& row : rows_) cells_->removeWidget(row.widget);
        for (const ShownRow& row : rows_) PlaceCell(row.widget, row.index);
    }
}

void CXMsgList::OnNotify(const ui::Notify& notify) {
    ui::Notify forwarded = notify;
    forwarded.row = RowOf(notify.control);
    if (forwarded.row < 0 || forwarded.row >= Count()) return;
    // The tick belongs to the record, so it outlives the row widget.
    if (notify.type == ui::kSelectChanged && notify.name == "selectitem")
        records_[static_cast<size_t>(forwarded.row)]->selected = notify.index == 1 ? 1 : 0;
    if (handler_) handler_->OnNotify(forwarded);
}
