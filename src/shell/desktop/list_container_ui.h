// A further item container of the data view's layout ("ListContainer"),
// numbered in the order the layout creates them: one per result panel.
#pragma once

#include <QWidget>

class CListContainerUI : public QWidget {
public:
    CListContainerUI(int number, QWidget* parent) : QWidget(parent), number_(number) {}
    int Number() const { return number_; }

private:
    int number_;
};
