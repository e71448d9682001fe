/*
 * Shared grid and window behaviour of the projection forms: keeping a pattern grid's total row
 * current after each edit, and turning a frame close into the form's cancel while swallowing
 * Escape.
 */
#include "projection/form_grids.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <string>

#include "platform/ui/guard.h"
#include "projection/engine/year_grid.h"
#include "projection/string_grid.h"

namespace vantelo {

void write_pattern_total(StringGrid* g, int col, int rows, std::string_view pattern)
{
    projection::write_column_totals(g->model(), rows, col, col, pattern);
    // Sets the total cell to the text the model now holds, going through the grid's own setter
    // rather than the model alone.
    g->set_cell(col, rows + 1, g->cell(col, rows + 1));
}

void keep_pattern_totals(StringGrid* g, int rows, std::string_view pattern)
{
    // The pattern is copied into a string because the lambda outlives the caller's string_view.
    const std::string picture(pattern);
    QObject::connect(g, &StringGrid::cell_edited, g, [g, rows, picture](int col, int row) {
        // Only value rows and year columns trigger a new sum; edits to the total row or the label
        // column do not.
        if (row >= 1 && row <= rows && col >= 1) ui::guarded(g, [&] { write_pattern_total(g, col, rows, picture); });
    });
}

namespace {

class CancelOnClose : public QObject {
public:
    CancelOnClose(QDialog* form, std::function<void()> cancel) : QObject(form), form_(form), cancel_(std::move(cancel)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != form_) return false;
        // Returning true consumes the Escape key, so the dialog never sees it.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
        // A close while the form is visible runs cancel; the Close event still passes on, since
        // false is returned.
        if (event->type() == QEvent::Close && form_->isVisible()) ui::guarded(form_, [&] { cancel_(); });
        return false;
    }

private:
    QDialog* form_;
    std::function<void()> cancel_;
};

}  // namespace

void close_only_by_cancel(QDialog* form, std::function<void()> cancel)
{
    form->installEventFilter(new CancelOnClose(form, std::move(cancel)));
}

}  // namespace vantelo
