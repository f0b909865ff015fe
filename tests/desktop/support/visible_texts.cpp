#include "desktop/support/visible_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "shell/desktop/xmsg_list.h"

namespace {

bool InRecordList(const QWidget* widget, const QWidget* window) {
    for (const QWidget* at = widget; at && at != window; at = at->parentWidget())
        if (dynamic_cast<const CXMsgList*>(at)) return true;
    return false;
}

void Add(std::vector<VisibleText>& texts, const QObject* owner, const QString& text, bool inList) {
    if (!text.trimmed().isEmpty()) texts.push_back({owner->objectName().toStdString(), text, inList});
}

}  // namespace

std::vector<VisibleText> VisibleTextsOf(QWidget* window) {
    std::vector<VisibleText> texts;
    if (!window || !window->isVisible()) return texts;
    Add(texts, window, window->windowTitle(), false);
    Add(texts, window, window->toolTip(), false);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow()) continue;
        const bool inList = InRecordList(widget, window);
        Add(texts, widget, widget->toolTip(), inList);
        if (auto* label = qobject_cast<QLabel*>(widget)) Add(texts, widget, label->text(), inList);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) Add(texts, widget, button->text(), inList);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) Add(texts, widget, edit->placeholderText(), inList);
        if (auto* box = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < box->count(); ++i) Add(texts, widget, box->itemText(i), inList);
    }
    return texts;
}

std::vector<VisibleText> VisibleTextsOf(QMenu* menu) {
    std::vector<VisibleText> texts;
    if (!menu) return texts;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator()) continue;
        Add(texts, action, action->text(), false);
        Add(texts, action, action->toolTip() == action->text() ? QString() : action->toolTip(), false);
        for (const VisibleText& sub : VisibleTextsOf(action->menu())) texts.push_back(sub);
    }
    return texts;
}

bool HoldsChinese(const QString& text) {
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F) ||
            (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}
