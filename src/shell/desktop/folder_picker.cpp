#include "shell/desktop/folder_picker.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QToolButton>
#include <QUrl>

#include "config/language_text.h"

namespace {

QString Text(const wchar_t* key) { return QString::fromStdWString(LanguageText(key)); }

}  // namespace

QFileDialog* NewFolderPicker(QWidget* parent, const std::wstring& title, const std::string& start,
                             const char* objectName) {
    auto* picker = new QFileDialog(parent, QString::fromStdWString(title), QString::fromStdString(start));
    picker->setObjectName(objectName);
    picker->setFileMode(QFileDialog::Directory);
    picker->setOption(QFileDialog::ShowDirsOnly);
    picker->setOption(QFileDialog::DontUseNativeDialog);
    picker->setViewMode(QFileDialog::List);
    picker->setSidebarUrls({QUrl::fromLocalFile(QDir::homePath())});
    picker->setLabelText(QFileDialog::LookIn, Text(L"FolderPickerLookIn"));
    picker->setLabelText(QFileDialog::FileName, Text(L"FolderPickerFolder"));
    picker->setLabelText(QFileDialog::Accept, Text(L"OK"));
    picker->setLabelText(QFileDialog::Reject, Text(L"Cancel"));

    // The tool buttons' tips and the lists' context menus are Qt's own
    // English texts: the tips are ours, the menus (rename, delete) go, and
    // the view switch goes with the detail view whose column heads are Qt's.
    const struct {
        const char* button;
        const wchar_t* key;
    } kTips[] = {
        {"backButton", L"FolderPickerBack"},
        {"forwardButton", L"FolderPickerForward"},
        {"toParentButton", L"FolderPickerParent"},
        {"newFolderButton", L"FolderPickerNewFolder"},
    };
    for (const auto& tip : kTips)
        if (auto* button = picker->findChild<QToolButton*>(tip.button)) button->setToolTip(Text(tip.key));
    for (const char* name : {"listModeButton", "detailModeButton"})
        if (auto* button = picker->findChild<QToolButton*>(name)) button->hide();
    // Only folders are listed: the type choice (Qt's "Directories") says nothing.
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"})
        if (auto* control = picker->findChild<QWidget*>(name)) control->hide();
    for (auto* view : picker->findChildren<QAbstractItemView*>()) view->setContextMenuPolicy(Qt::NoContextMenu);
    return picker;
}

std::string PickFolder(QWidget* parent, const std::wstring& title, const std::string& start, const char* objectName) {
    QFileDialog* picker = NewFolderPicker(parent, title, start, objectName);
    std::string chosen;
    if (picker->exec() == QDialog::Accepted && !picker->selectedFiles().isEmpty())
        chosen = QDir::toNativeSeparators(picker->selectedFiles().front()).toStdString();
    picker->deleteLater();
    return chosen;
}
