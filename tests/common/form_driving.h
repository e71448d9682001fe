#pragma once
// Driving a projection form as the user does: text typed over a list's entry through the input
// method, and the run button pressed with the windows it opens caught instead of shown.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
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
