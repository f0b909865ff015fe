// A list control of a layout (a QListWidget) whose rows are built from row
// layouts ("Item_Device.xml") or are plain texts.
#pragma once

#include <string>

#include <QListWidget>

#include "shell/ui/ui_controls.h"
#include "shell/ui/ui_notify.h"

namespace ui {

class List {
public:
    explicit List(QListWidget* list = nullptr) : list_(list) {}
    bool IsValid() const { return list_ != nullptr; }
    QListWidget* Widget() const { return list_; }

    // Appends a row built from `layoutName`; its controls are connected to
    // `handler` when given. Returns the row's controls (root null when the
    // layout did not load: then no row is added).
    Controls AddRow(const std::string& layoutName, NotifyHandler* handler = nullptr);
    // Appends a plain text row.
    void AddText(const std::wstring& text);
    Controls Row(int index) const;
    void Remove(int index);
    void RemoveAll();
    int Count() const;
    // -1 when nothing is selected.
    int SelectedIndex() const;
    void Select(int index);
    // Re-measures the rows after their contents changed.
    void Refresh();

private:
    QListWidget* list_;
};

}  // namespace ui
