#include "shell/ui/ui_list.h"

#include "shell/ui/ui_skin.h"

namespace ui {

Controls List::AddRow(const std::string& layoutName, NotifyHandler* handler) {
    if (!list_) return Controls();
    QWidget* row = LoadLayout(layoutName, nullptr);
    if (!row) return Controls();
    auto* item = new QListWidgetItem(list_);
    item->setSizeHint(row->sizeHint());
    list_->setItemWidget(item, row);
    if (handler) ConnectControls(row, handler);
    return Controls(row);
}

void List::AddText(const std::wstring& text) {
    if (list_) list_->addItem(ToQString(text));
}

Controls List::Row(int index) const {
    if (!list_ || index < 0 || index >= list_->count()) return Controls();
    return Controls(list_->itemWidget(list_->item(index)));
}

void List::Remove(int index) {
    if (list_ && index >= 0 && index < list_->count()) delete list_->takeItem(index);
}

void List::RemoveAll() {
    if (list_) list_->clear();
}

int List::Count() const { return list_ ? list_->count() : 0; }

int List::SelectedIndex() const { return list_ ? list_->currentRow() : -1; }

void List::Select(int index) {
    if (list_ && index >= -1 && index < list_->count()) list_->setCurrentRow(index);
}

void List::Refresh() {
    if (!list_) return;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        if (QWidget* row = list_->itemWidget(item)) item->setSizeHint(row->sizeHint());
    }
    list_->doItemsLayout();
}

}  // namespace ui
