#include "shell/ui/ui_notify.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

namespace ui {
namespace {

constexpr char kConnectedMark[] = "ui_notify_connected";

void Send(NotifyHandler* handler, const char* type, QWidget* control, int index = -1,
          const std::string& text = std::string()) {
    Notify notify;
    notify.type = type;
    notify.name = control->objectName().toStdString();
    notify.control = control;
    notify.index = index;
    notify.text = text;
    handler->OnNotify(notify);
}

void ConnectOne(QWidget* control, NotifyHandler* handler) {
    if (control->objectName().isEmpty() || control->property(kConnectedMark).toBool()) return;
    control->setProperty(kConnectedMark, true);
    if (auto* option = qobject_cast<QRadioButton*>(control)) {
        // An option reports only when it becomes the chosen one.
        QObject::connect(option, &QRadioButton::toggled, option, [handler, option](bool checked) {
            if (checked) Send(handler, kSelectChanged, option, 1);
        });
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QObject::connect(box, &QCheckBox::toggled, box,
                         [handler, box](bool checked) { Send(handler, kSelectChanged, box, checked ? 1 : 0); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (button->isCheckable()) {
            QObject::connect(button, &QAbstractButton::toggled, button, [handler, button](bool checked) {
                Send(handler, kSelectChanged, button, checked ? 1 : 0);
            });
        } else {
            QObject::connect(button, &QAbstractButton::clicked, button,
                             [handler, button] { Send(handler, kClick, button); });
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                         [handler, combo](int index) { Send(handler, kItemSelect, combo, index); });
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        QObject::connect(list, &QListWidget::currentRowChanged, list,
                         [handler, list](int row) { Send(handler, kItemSelect, list, row); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // A masked edit holds a password: it reports the change, never the text.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [handler, edit](const QString& text) {
            Send(handler, kTextChanged, edit, -1,
                 edit->echoMode() == QLineEdit::Normal ? text.toStdString() : std::string());
        });
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setOpenExternalLinks(false);
        QObject::connect(label, &QLabel::linkActivated, label, [handler, label](const QString& link) {
            Send(handler, kLink, label, -1, link.toStdString());
        });
    }
}

}  // namespace

void ConnectControls(QWidget* root, NotifyHandler* handler) {
    if (!root || !handler) return;
    ConnectOne(root, handler);
    for (QWidget* child : root->findChildren<QWidget*>()) ConnectOne(child, handler);
}

}  // namespace ui
