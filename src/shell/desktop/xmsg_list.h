// The two lists of the data view. In list mode (partners, left) a click
// selects a row; in chat mode (items, right) rows are bubbles, cards or, as a
// grid, photo cells. Rows are built from the row layouts of their category.
//
// A partner list may hold tens of thousands of rows of one height, so list
// mode keeps only the row widgets in view and fills them anew as the list
// scrolls. Chat mode shows one page of the pager at a time and builds that
// page's rows, whose heights differ with their texts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QScrollArea>

#include "model/base_item.h"
#include "view/row_content.h"
#include "shell/ui/ui_controls.h"
#include "shell/ui/ui_notify.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

class CXMsgList : public QScrollArea, private ui::NotifyHandler {
public:
    enum Mode { kListMode, kChatMode };

    CXMsgList(Mode mode, QWidget* parent);

    // Receives the rows' notifications with Notify::row set, and "itemselect"
    // (named as this list) when another row becomes the current one.
    void SetHandler(ui::NotifyHandler* handler) { handler_ = handler; }
    // Photo and video cells flow in a grid instead of one column.
    void SetGrid(bool grid) { grid_ = grid; }
    // Whether rows show their tick box; items of a partner exported as a
    // whole have none.
    void SetRowChecksVisible(bool visible) { checks_ = visible; }

    // Replaces the rows; `category` picks their layouts. In list mode the
    // first row becomes the current one (with its notification).
    void SetRows(int category, std::vector<BaseItem*> rows);
    void Clear();
    // A line the list shows in place of rows while it has none (why it is
    // empty); empty: nothing.
    void SetEmptyText(const std::wstring& text);
    std::wstring EmptyText() const;

    int Count() const { return static_cast<int>(records_.size()); }
    // Row widgets in use (built or reused) for the rows on screen.
    int BuiltCount() const;
    BaseItem* Record(int index) const;
    // The row's controls; a row of a long list is scrolled into view first.
    ui::Controls Row(int index);
    // What the row shows; null for a row not on screen.
    const RowContent* Content(int index) const;

    int SelectedIndex() const { return selected_; }
    // Makes `index` the current row and scrolls it into view.
    void Select(int index, bool notify = true);
    // Sets the tick boxes of the rows on screen from their records.
    void RefreshChecks();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ShownRow {
        QWidget* widget = nullptr;
        int index = -1;  // -1: free for another row
        RowContent content;
    };

    void OnNotify(const ui::Notify& notify) override;
    RowContent ContentOf(int index) const;
    QWidget* MakeRowWidget(const std::string& layout);
    void Fill(ShownRow& row, int index);
    ShownRow* Shown(int index);
    const ShownRow* Shown(int index) const;
    // List mode: binds row widgets to the rows inside the view.
    void ShowVisibleRows();
    // Chat mode: builds every row of the page.
    void BuildPage();
    void PlaceCell(QWidget* row, int index);
    void ShowThumbnail(QWidget* row, const std::string& file);
    void WidenBubble(QLabel* label) const;
    void WidenBubbles();
    void UpdateEmptyLine();
    void MarkSelected(int index, bool selected);
    int GridColumns() const;

    Mode mode_;
    bool grid_ = false;
    bool checks_ = true;
    int category_ = -1;
    ui::NotifyHandler* handler_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;  // chat mode
    QGridLayout* cells_ = nullptr;   // chat mode as a grid
    int columns_ = 1;
    int rowHeight_ = 0;              // list mode: every row's height
    std::vector<BaseItem*> records_;
    std::vector<ShownRow> rows_;
    std::map<std::string, std::vector<QWidget*>> spare_;  // row widgets by layout, for reuse
    int selected_ = -1;
    QLabel* emptyLine_ = nullptr;
    // The viewport width the bubbles were last measured for.
    int bubbleWidthFor_ = -1;
};
