#pragma once
// Driving a projection form as the user does: text typed over a list's entry through the input
// method, a year typed into a year box, the cells of a year grid found by their calendar year,
// and the run button pressed with the windows it opens caught instead of shown.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "platform/ui/modal.h"

namespace test_events {

// The user types over an edit's text: Chinese text arrives through the input method.
inline void type_over(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(edit, &typed);
}

// The user types a year into a year box and presses Enter.
inline void type_year(QSpinBox* box, int year)
{
    box->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(box, QString::number(year));
    QTest::keyClick(box, Qt::Key_Return);
}

// The cell of calendar year `year` in row `row` of a year grid (its header row says which
// column holds the year).
template <class Grid>
QString cell_at_year(Grid* grid, int year, int row)
{
    for (int c = 1; c < grid->col_count(); ++c)
        if (grid->cell(c, 0) == QString::number(year)) return grid->cell(c, row);
    return QStringLiteral("<no column>");
}

template <class Grid>
void set_cell_at_year(Grid* grid, int year, int row, const QString& text)
{
    for (int c = 1; c < grid->col_count(); ++c)
        if (grid->cell(c, 0) == QString::number(year)) grid->set_cell(c, row, text);
}

// While it lives, the windows a form opens (the result viewer of a run) are caught, not shown.
struct CaughtWindows {
    bool opened = false;  // whether the last press opened one

    CaughtWindows()
    {
        vantelo::ui::set_window_runner([this](QWidget*, bool) {
            opened = true;
            return 0;
        });
    }
    ~CaughtWindows() { vantelo::ui::set_window_runner({}); }
    CaughtWindows(const CaughtWindows&) = delete;
    CaughtWindows& operator=(const CaughtWindows&) = delete;

    // Presses `button`; true when that opened a window.
    bool press(QPushButton* button)
    {
        opened = false;
        button->click();
        return opened;
    }
};

}  // namespace test_events
