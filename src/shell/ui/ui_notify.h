// The notifications the controls of a window send to its handler, by event
// type and control name, and the handler interface.
#pragma once

#include <string>

class QWidget;

namespace ui {

// Event types.
constexpr char kClick[] = "click";                  // a push button or tool button was clicked
constexpr char kSelectChanged[] = "selectchanged";  // an option or check box changed its state
constexpr char kItemSelect[] = "itemselect";        // a list or combo box selected another row
constexpr char kTextChanged[] = "textchanged";      // an edit's text changed
constexpr char kLink[] = "link";                    // a link in a rich-text label was clicked
constexpr char kMenu[] = "menu";                    // a menu item was chosen

struct Notify {
    std::string type;
    std::string name;  // the control's object name (a menu item's name for kMenu)
    QWidget* control = nullptr;
    int index = -1;    // kItemSelect: the selected row; kSelectChanged: 1 checked, 0 not
    std::string text;  // kLink: the link target; kTextChanged: the new text (UTF-8), empty for a masked edit
    int row = -1;      // the list row the control belongs to, for controls of list rows
};

class NotifyHandler {
public:
    virtual ~NotifyHandler() = default;
    virtual void OnNotify(const Notify& notify) = 0;
};

// Connects every control below `root` (root included) that sends one of the
// notifications to `handler`. Controls added later (list rows) are connected
// by calling this for their root. Connecting a control twice is harmless.
void ConnectControls(QWidget* root, NotifyHandler* handler);

}  // namespace ui
