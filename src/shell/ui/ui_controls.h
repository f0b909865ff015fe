// Named access to the controls of one built layout: find a control by its
// object name and read or set its text, tooltip, visibility, state, images
// and attributes. A name that the layout lacks is skipped quietly (setters do
// nothing, getters answer empty or false), so a trimmed layout never breaks
// the window's logic.
#pragma once

#include <string>

#include <QWidget>

namespace ui {

class Controls {
public:
    Controls() = default;
    explicit Controls(QWidget* root) : root_(root) {}
    void SetRoot(QWidget* root) { root_ = root; }
    QWidget* Root() const { return root_; }

    // The control named `name` below the root (the root itself when it has the
    // name); null when there is none.
    QWidget* Find(const std::string& name) const;
    template <typename T>
    T* FindAs(const std::string& name) const {
        return qobject_cast<T*>(Find(name));
    }

    // Text of labels, buttons, edits, group boxes, combo boxes (current text)
    // and progress bars (format). Labels in rich-text mode take markup.
    void SetText(const std::string& name, const std::wstring& text) const;
    std::wstring Text(const std::string& name) const;
    void SetToolTip(const std::string& name, const std::wstring& text) const;

    void SetVisible(const std::string& name, bool visible) const;
    bool IsVisible(const std::string& name) const;  // its own flag, not its parents'
    void SetEnabled(const std::string& name, bool enabled) const;
    void SetChecked(const std::string& name, bool checked) const;  // without a notification
    bool IsChecked(const std::string& name) const;

    // The control's picture: a label's pixmap or a button's icon, by image
    // name (ui::ImagePath). An empty name clears it.
    void SetImage(const std::string& name, const std::string& imageName) const;
    // The background picture drawn behind the control, stretched to it.
    void SetBackgroundImage(const std::string& name, const std::string& imageName) const;

    // Layout attributes: dynamic properties of the control in the layout
    // ("bkimage" holds "file='type5.png'" for the category buttons).
    void SetAttribute(const std::string& name, const char* attribute, const std::string& value) const;
    std::string Attribute(const std::string& name, const char* attribute) const;

    // Tab layouts (QStackedWidget or QTabWidget): show page `index`.
    void SelectTab(const std::string& name, int index) const;
    int CurrentTab(const std::string& name) const;

    // Progress bars.
    void SetValue(const std::string& name, int value) const;
    int Value(const std::string& name) const;

private:
    QWidget* root_ = nullptr;
};

QString ToQString(const std::wstring& text);
std::wstring ToWide(const QString& text);

}  // namespace ui
