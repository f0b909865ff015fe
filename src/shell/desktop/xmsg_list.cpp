#include "shell/desktop/xmsg_list.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "shell/ui/ui_skin.h"

namespace {

// The list row a widget belongs to.
constexpr char kRowIndex[] = "xmsg_row";
// Rows built at a time beyond what fills the view.
constexpr int kRowChunk = 30;
// Cell width of the photo grid (the thumbnail and its margins).
constexpr int kGridCellWidth = 110;

void Repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// Marks a row and its texts for the style sheet (deleted="true").
void MarkDeleted(QWidget* row) {
    row->setProperty("deleted", true);
    for (QWidget* child : row->findChildren<QWidget*>()) child->setProperty("deleted", true);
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
    auto* outer = new QVBoxLayout(content_);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    column_ = new QVBoxLayout;
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(mode == kChatMode ? 6 : 0);
    cells_ = new QGridLayout;
    cells_->setContentsMargins(6, 6, 6, 6);
    cells_->setSpacing(6);
    cells_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addLayout(column_);
    outer->addLayout(cells_);
    outer->addStretch(1);
    setWidget(content_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { BuildVisibleRows(); });
}

void CXMsgList::Clear() {
    selected_ = -1;
    for (QWidget* row : rows_) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    contents_.clear();
    records_.clear();
    verticalScrollBar()->setValue(0);
}

void CXMsgList::SetRows(int category, std::vector<BaseItem*> rows) {
    Clear();
    category_ = category;
    records_ = std::move(rows);
    contents_.reserve(std::min<size_t>(records_.size(), 256));
    columns_ = grid_ ? GridColumns() : 1;
    BuildVisibleRows();
    if (mode_ == kListMode && !records_.empty()) Select(0);
}

BaseItem* CXMsgList::Record(int index) const {
    return index >= 0 && index < Count() ? records_[static_cast<size_t>(index)] : nullptr;
}

ui::Controls CXMsgList::Row(int index) {
    if (index < 0 || index >= Count()) return ui::Controls();
    BuildRows(index + 1);
    return ui::Controls(rows_[static_cast<size_t>(index)]);
}

const RowContent* CXMsgList::Content(int index) const {
    return index >= 0 && index < BuiltCount() ? &contents_[static_cast<size_t>(index)] : nullptr;
}

void CXMsgList::BuildVisibleRows() {
    if (rows_.size() >= records_.size()) return;
    // Rows come in chunks until the content reaches one screen below the view.
    const int wanted = verticalScrollBar()->value() + 2 * std::max(viewport()->height(), 200);
    while (rows_.size() < records_.size()) {
        content_->layout()->activate();
        if (BuiltCount() > 0 && content_->sizeHint().height() >= wanted) break;
        BuildRows(BuiltCount() + kRowChunk);
    }
}

void CXMsgList::BuildRows(int upTo) {
    upTo = std::min(upTo, Count());
    if (BuiltCount() >= upTo) return;
    setUpdatesEnabled(false);
    while (BuiltCount() < upTo) {
        QWidget* row = BuildRow(BuiltCount());
        rows_.push_back(row);
        PlaceRow(row, BuiltCount() - 1);
    }
    setUpdatesEnabled(true);
}

QWidget* CXMsgList::BuildRow(int index) {
    const BaseItem& record = *records_[static_cast<size_t>(index)];
    contents_.push_back(mode_ == kListMode ? PartnerRowContent(category_, record) : ItemRowContent(category_, record));
    const RowContent& content = contents_.back();
    QWidget* row = ui::LoadLayout(content.layout, content_);
    if (!row) row = new QWidget(content_);  // a missing layout leaves an empty row, not a hole in the indexes
    row->setProperty(kRowIndex, index);
    ui::Controls controls(row);
    for (const auto& [control, text] : content.texts) controls.SetText(control, text);
    controls.SetChecked("selectitem", record.selected != 0);
    if (!checks_) controls.SetVisible("selectitem", false);
    if (content.deleted) MarkDeleted(row);
    if (content.outgoing) row->setProperty("outgoing", true);
    row->installEventFilter(this);
    ui::ConnectControls(row, this);
    return row;
}

void CXMsgList::PlaceRow(QWidget* row, int index) {
    if (grid_) {
        cells_->addWidget(row, index / columns_, index % columns_);
    } else {
        column_->addWidget(row);
    }
    row->show();
}

int CXMsgList::GridColumns() const { return std::max(1, viewport()->width() / kGridCellWidth); }

void CXMsgList::Select(int index, bool notify) {
    if (index < 0 || index >= Count()) return;
    BuildRows(index + 1);
    if (selected_ != index) {
        MarkSelected(selected_, false);
        selected_ = index;
        MarkSelected(selected_, true);
    }
    ensureWidgetVisible(rows_[static_cast<size_t>(index)], 0, 0);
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
    if (index < 0 || index >= BuiltCount()) return;
    QWidget* row = rows_[static_cast<size_t>(index)];
    row->setProperty("selected", selected);
    Repolish(row);
}

void CXMsgList::RefreshChecks() {
    for (int i = 0; i < BuiltCount(); ++i) {
        ui::Controls(rows_[static_cast<size_t>(i)]).SetChecked("selectitem", records_[static_cast<size_t>(i)]->selected != 0);
    }
}

bool CXMsgList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && mode_ == kListMode) {
        const int index = RowOf(qobject_cast<QWidget*>(watched));
        if (index >= 0) Select(index);
    }
    return QScrollArea::eventFilter(watched, event);
}

void CXMsgList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (grid_ && GridColumns() != columns_ && !rows_.empty()) {
        columns_ = GridColumns();
        for (QWidget* row : rows_) cells_->removeWidget(row);
        for (int i = 0; i < BuiltCount(); ++i) PlaceRow(rows_[static_cast<size_t>(i)], i);
    }
    BuildVisibleRows();
}

void CXMsgList::OnNotify(const ui::Notify& notify) {
    ui::Notify forwarded = notify;
    forwarded.row = RowOf(notify.control);
    if (forwarded.row < 0) return;
    // The tick belongs to the record, so it outlives the row widget.
    if (notify.type == ui::kSelectChanged && notify.name == "selectitem")
        records_[static_cast<size_t>(forwarded.row)]->selected = notify.index == 1 ? 1 : 0;
    if (handler_) handler_->OnNotify(forwarded);
}
