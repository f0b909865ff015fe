// The two lists of the data view. In list mode (partners, left) a click
// selects a row; in chat mode (items, right) rows are bubbles, cards or, as a
// grid, photo cells. Rows are built from the row layouts of their category,
// and only as they come into view: a list of 20,000 partners builds the rows
// of its first screens and more as it is scrolled.
#pragma once

#include <string>
#include <vector>

#include <QScrollArea>

#include "model/base_item.h"
#include "shell/row_content.h"
#include "shell/ui/ui_controls.h"
#include "shell/ui/ui_notify.h"

class QGridLayout;
class QVBoxLayout;

class CXMsgList : public QScrollArea, private ui::NotifyHandler {
public:
    enum Mode { kListMode, kChatMode };

    CXMsgList(Mode mode, QWidget* parent);

    Mode ListMode() const { return mode_; }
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

    int Count() const { return static_cast<int>(records_.size()); }
    // Rows whose widgets exist so far.
    int BuiltCount() const { return static_cast<int>(rows_.size()); }
    BaseItem* Record(int index) const;
    // The row's controls; builds the rows up to it first.
    ui::Controls Row(int index);
    const RowContent* Content(int index) const;

    int SelectedIndex() const { return selected_; }
    // Makes `index` the current row and scrolls it into view.
    void Select(int index, bool notify = true);
    // Sets the check boxes of built rows from their records' ticks.
    void RefreshChecks();
    // Builds rows until the built ones fill the view and one screen more.
    void BuildVisibleRows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnNotify(const ui::Notify& notify) override;
    void BuildRows(int upTo);
    QWidget* BuildRow(int index);
    void PlaceRow(QWidget* row, int index);
    void MarkSelected(int index, bool selected);
    int GridColumns() const;

    Mode mode_;
    bool grid_ = false;
    bool checks_ = true;
    int category_ = -1;
    ui::NotifyHandler* handler_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QGridLayout* cells_ = nullptr;
    int columns_ = 1;
    std::vector<BaseItem*> records_;
    std::vector<QWidget*> rows_;
    std::vector<RowContent> contents_;
    int selected_ = -1;
};
