// Pop-up menus built from a layout file: the layout's first QMenu (inside a
// menu bar of a QMainWindow layout) with its actions and sub-menus. Choosing
// an item notifies the handler with kMenu and the action's object name.
#pragma once

#include <string>
#include <vector>

#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace ui {

class NotifyHandler;

class Menu {
public:
    Menu() = default;
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    bool Load(const std::string& layoutName, QWidget* parent, NotifyHandler* handler);
    bool IsLoaded() const { return menu_ != nullptr; }
    QMenu* Widget() const { return menu_; }

    // The top-level items in order, separators excluded.
    std::vector<QAction*> Items() const;
    // The items of the sub-menu of top-level item `index` (empty when none).
    std::vector<QAction*> SubItems(int index) const;
    void SetItemText(QAction* item, const std::wstring& text);

    // Shows the menu with its top-left corner at `globalPosition`; returns at once.
    void Popup(const QPoint& globalPosition);

private:
    QWidget* holder_ = nullptr;
    QMenu* menu_ = nullptr;
};

}  // namespace ui
