// Every text a user can see in a window: labels, button texts, tooltips,
// window titles, edit hints, list-box entries and the entries of menus, each
// with the object name of the widget (or action) that shows it. Widgets
// hidden themselves or below a hidden parent are left out, as are menu items
// that are hidden.
#pragma once

#include <string>
#include <vector>

#include <QString>

class QMenu;
class QWidget;

struct VisibleText {
    std::string owner;  // object name of the widget or action
    QString text;
    bool inRecordList;  // shown by a row of a record list (the backup's own data)
};

std::vector<VisibleText> VisibleTextsOf(QWidget* window);
std::vector<VisibleText> VisibleTextsOf(QMenu* menu);

// True when `text` holds a CJK ideograph or CJK punctuation.
bool HoldsChinese(const QString& text);
