#include "shell/ui/ui_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>

#include "shell/ui/ui_skin.h"

namespace ui {

QString ToQString(const std::wstring& text) { return QString::fromStdWString(text); }
std::wstring ToWide(const QString& text) { return text.toStdWString(); }

QWidget* Controls::Find(const std::string& name) const {
    if (!root_ || name.empty()) return nullptr;
    const QString objectName = QString::fromStdString(name);
    if (root_->objectName() == objectName) return root_;
    return root_->findChild<QWidget*>(objectName);
}

void Controls::SetText(const std::string& name, const std::wstring& text) const {
    QWidget* control = Find(name);
    if (!control) return;
    const QString value = ToQString(text);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(value);
    else if (auto* textEdit = qobject_cast<QTextEdit*>(control))
        textEdit->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(value);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentText(value);
    else if (auto* bar = qobject_cast<QProgressBar*>(control))
        bar->setFormat(value);
    else
        control->setWindowTitle(value);
}

std::wstring Controls::Text(const std::string& name) const {
    QWidget* control = Find(name);
    if (!control) return {};
    if (auto* label = qobject_cast<QLabel*>(control)) return ToWide(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return ToWide(button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return ToWide(edit->text());
    if (auto* textEdit = qobject_cast<QTextEdit*>(control)) return ToWide(textEdit->toPlainText());
    if (auto* group = qobject_cast<QGroupBox*>(control)) return ToWide(group->title());
    if (auto* combo = qobject_cast<QComboBox*>(control)) return ToWide(combo->currentText());
    if (auto* bar = qobject_cast<QProgressBar*>(control)) return ToWide(bar->text());
    return ToWide(control->windowTitle());
}

void Controls::SetToolTip(const std::string& name, const std::wstring& text) const {
    if (QWidget* control = Find(name)) control->setToolTip(ToQString(text));
}

void Controls::SetVisible(const std::string& name, bool visible) const {
    if (QWidget* control = Find(name)) control->setVisible(visible);
}

bool Controls::IsVisible(const std::string& name) const {
    QWidget* control = Find(name);
    return control && !control->isHidden();
}

void Controls::SetEnabled(const std::string& name, bool enabled) const {
    if (QWidget* control = Find(name)) control->setEnabled(enabled);
}

void Controls::SetChecked(const std::string& name, bool checked) const {
    auto* button = FindAs<QAbstractButton>(name);
    if (!button) return;
    const bool blocked = button->blockSignals(true);
    button->setChecked(checked);
    button->blockSignals(blocked);
}

bool Controls::IsChecked(const std::string& name) const {
    auto* button = FindAs<QAbstractButton>(name);
    return button && button->isChecked();
}

void Controls::SetImage(const std::string& name, const std::string& imageName) const {
    QWidget* control = Find(name);
    if (!control) return;
    const QString path = QString::fromStdString(ImagePath(imageName));
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (imageName.empty()) {
            label->clear();
            return;
        }
        if (label->hasScaledContents()) {
            label->setPixmap(QPixmap(path));
            return;
        }
        // Through an icon, so that a "@2x" picture beside the file serves high-density screens.
        const QIcon picture(path);
        label->setPixmap(picture.pixmap(label->size().expandedTo(QSize(1, 1)), label->devicePixelRatioF()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setIcon(imageName.empty() ? QIcon() : QIcon(path));
    }
}

void Controls::SetBackgroundImage(const std::string& name, const std::string& imageName) const {
    QWidget* control = Find(name);
    if (!control) return;
    control->setProperty("bkimage", QString::fromStdString(imageName));
    if (imageName.empty()) {
        control->setStyleSheet(QString());
        return;
    }
    // A style sheet of its own: the skin's sheet cannot know the picture.
    control->setStyleSheet(QStringLiteral("#%1 { border-image: url(\"%2\") 0 0 0 0 stretch stretch; }")
                               .arg(control->objectName(), QString::fromStdString(ImagePath(imageName))));
}

void Controls::SetAttribute(const std::string& name, const char* attribute, const std::string& value) const {
    QWidget* control = Find(name);
    if (!control) return;
    control->setProperty(attribute, QString::fromStdString(value));
    // Lets the skin's sheet react to the new value.
    control->style()->unpolish(control);
    control->style()->polish(control);
}

std::string Controls::Attribute(const std::string& name, const char* attribute) const {
    QWidget* control = Find(name);
    if (!control) return {};
    return control->property(attribute).toString().toStdString();
}

void Controls::SelectTab(const std::string& name, int index) const {
    QWidget* control = Find(name);
    if (auto* stack = qobject_cast<QStackedWidget*>(control)) {
        if (index >= 0 && index < stack->count()) stack->setCurrentIndex(index);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        if (index >= 0 && index < tabs->count()) tabs->setCurrentIndex(index);
    }
}

int Controls::CurrentTab(const std::string& name) const {
    QWidget* control = Find(name);
    if (auto* stack = qobject_cast<QStackedWidget*>(control)) return stack->currentIndex();
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) return tabs->currentIndex();
    return -1;
}

void Controls::SetValue(const std::string& name, int value) const {
    if (auto* bar = FindAs<QProgressBar>(name)) bar->setValue(value);
}

int Controls::Value(const std::string& name) const {
    auto* bar = FindAs<QProgressBar>(name);
    return bar ? bar->value() : 0;
}

}  // namespace ui
