#include "shell/ui/ui_menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "shell/ui/ui_controls.h"
#include "shell/ui/ui_notify.h"
#include "shell/ui/ui_skin.h"

namespace ui {
namespace {

void ConnectActions(QMenu* menu, NotifyHandler* handler) {
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            ConnectActions(action->menu(), handler);
            continue;
        }
        if (action->isSeparator()) continue;
        QObject::connect(action, &QAction::triggered, action, [handler, action] {
            Notify notify;
            notify.type = kMenu;
            notify.name = action->objectName().toStdString();
            handler->OnNotify(notify);
        });
    }
}

std::vector<QAction*> ItemsOf(QMenu* menu) {
    std::vector<QAction*> items;
    if (!menu) return items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) items.push_back(action);
    return items;
}

}  // namespace

Menu::~Menu() { delete holder_; }

bool Menu::Load(const std::string& layoutName, QWidget* parent, NotifyHandler* handler) {
    delete holder_;
    holder_ = nullptr;
    menu_ = nullptr;
    QWidget* holder = LoadLayout(layoutName, nullptr);
    if (!holder) return false;
    QMenu* menu = holder->findChild<QMenu*>();
    if (!menu) {
        delete holder;
        return false;
    }
    holder_ = holder;
    // The menu pops up on its own; it only keeps the layout's owner for lifetime.
    menu->setParent(parent, Qt::Popup);
    menu_ = menu;
    if (handler) ConnectActions(menu_, handler);
    return true;
}

std::vector<QAction*> Menu::Items() const { return ItemsOf(menu_); }

std::vector<QAction*> Menu::SubItems(int index) const {
    const std::vector<QAction*> items = Items();
    if (index < 0 || index >= static_cast<int>(items.size()) || !items[index]->menu()) return {};
    return ItemsOf(items[index]->menu());
}

void Menu::SetItemText(QAction* item, const std::wstring& text) {
    if (item) item->setText(ToQString(text));
}

void Menu::Popup(const QPoint& globalPosition) {
    if (menu_) menu_->popup(globalPosition);
}

}  // namespace ui
