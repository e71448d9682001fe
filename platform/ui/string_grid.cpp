/*
 * Shows a GridCells store in a QTableWidget and carries the user's edits back into it. refresh
 * copies the store into the items and keeps shown_, a copy of what each item shows, so that an
 * unchanged cell is skipped. filling_ is set whenever the code itself writes item texts, so that
 * itemChanged does not echo those writes back into the store as edits. held_ defers all showing
 * until the last release. A QTableView over the same model, showing only column 0, lies over the
 * left edge so the labels stay in view.
 */
#include "platform/ui/string_grid.h"

#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/core/errors.h"

namespace vantelo::ui {

void TextCells::set_size(int cols, int rows)
{
    // A negative size throws before anything changes. Growing pads with empty strings; shrinking
    // drops the texts beyond the new edge, and the other cells keep their places.
    if (cols < 0 || rows < 0) throw RangeError();
    cells_.resize(static_cast<size_t>(rows));
    for (auto& r : cells_) r.resize(static_cast<size_t>(cols));
    cols_ = cols;
    rows_ = rows;
}

std::string TextCells::cell(int col, int row) const
{
    // Reads outside the grid give an empty string.
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return {};
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TextCells::set_cell(int col, int row, std::string text)
{
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
    cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
}

// cells_ points into own_, which is declared first and so is made first.
StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent), own_(std::make_unique<TextCells>()), cells_(own_.get())
{
    set_up();
}

StringGrid::StringGrid(QWidget* parent, GridCells& cells) : QTableWidget(parent), cells_(&cells) { set_up(); }


void StringGrid::set_up()
{
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setDefaultSectionSize(100);
    setTextElideMode(Qt::ElideNone);
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTableWidget::itemChanged, this, &StringGrid::user_edited);
    // Current-cell changes made while the grid fills itself emit nothing, and neither do the -1
    // positions given when no cell is current.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (!filling_ && row >= 0 && col >= 0) emit select_cell(col, row);
    });

    // The overlay shares the model, so it shows the very same items. It takes no focus, selection
    // or typing and has no scroll bars of its own, so it only follows the grid.
    frozen_ = new QTableView(this);
    frozen_->setObjectName(QStringLiteral("frozen_label_column"));
    frozen_->setModel(model());
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setSelectionMode(QAbstractItemView::NoSelection);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->horizontalHeader()->setVisible(false);
    frozen_->verticalHeader()->setVisible(false);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setTextElideMode(Qt::ElideNone);
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Keeping the viewport under the overlay makes the overlay paint on top of column 0.
    viewport()->stackUnder(frozen_);
    // Vertical scrolling is mirrored one way, from the grid to the overlay.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (col == 0) {
            frozen_->setColumnWidth(0, size);
            place_frozen_column();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { frozen_->setRowHeight(row, size); });
    // Columns added later would otherwise show in the overlay, so all but column 0 are hidden
    // again.
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this] { show_only_label_column(); });
    show_only_label_column();
}

void StringGrid::show_only_label_column()
{
    for (int c = 0; c < model()->columnCount(); ++c) frozen_->setColumnHidden(c, c != 0);
    if (model()->columnCount() > 0) frozen_->setColumnWidth(0, columnWidth(0));
    place_frozen_column();
}

void StringGrid::place_frozen_column()
{
    if (!frozen_) return;
    // The overlay shows only when at least one row exists and there is a column to scroll beside
    // column 0. Its width is capped at the viewport's.
    const bool shown = columnCount() > 1 && rowCount() > 0;
    frozen_->setVisible(shown);
    if (!shown) return;
    const QRect vp = viewport()->geometry();
    frozen_->setGeometry(vp.left(), vp.top(), std::min(columnWidth(0), vp.width()), vp.height());
    // The scroll position is set again because a new geometry can reset the overlay's scrolling.
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    // A resize or a geometry recalculation can move or shrink the viewport, for example when a
    // scroll bar appears, so the overlay is placed again.
    QTableWidget::resizeEvent(event);
    place_frozen_column();
}

void StringGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    place_frozen_column();
}

QString StringGrid::cell(int col, int row) const { return QString::fromStdString(cells_->cell(col, row)); }

void StringGrid::set_cell(int col, int row, const QString& text)
{
    cells_->set_cell(col, row, text.toStdString());
    // While held, or outside the widget's size, only the store changes and no item is made.
    if (!held_ && col >= 0 && row >= 0 && col < columnCount() && row < rowCount()) show_cell(col, row);
}

void StringGrid::set_col_count(int n)
{
    if (n < 0) throw RangeError();
    // the form's design gives the row count; the model takes it on first use
    cells_->set_size(n, std::max(cells_->row_count(), rowCount()));
    if (!held_) refresh();
}

void StringGrid::set_row_count(int n)
{
    if (n < 0) throw RangeError();
    // A store that has no columns yet takes the widget's design column count, as set_col_count
    // does for rows. A design of 4 columns and set_row_count(6) make the store 4 by 6.
    cells_->set_size(std::max(cells_->col_count(), columnCount()), n);
    if (!held_) refresh();
}

void StringGrid::release()
{
    // A release without a hold is ignored. Only the outermost release refreshes: hold, hold,
    // release, release refreshes once.
    if (held_ > 0 && --held_ == 0) refresh();
}

void StringGrid::set_read_only(bool read_only)
{
    read_only_ = read_only;
    setEditTriggers(read_only ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    // refresh brings the items already made to the new flags through cell_item.
    refresh();
}

bool StringGrid::fixed(int col, int row) const
{
    // A row or column counts as fixed only when the grid has more than one. In a grid of one
    // column, column 0 is a value column.
    return (row == 0 && rowCount() > 1) || (col == 0 && columnCount() > 1);
}

void StringGrid::select(int col, int row)
{
    if (fixed(col, row)) {
        col = std::max(col, 1);
        row = std::max(row, 1);
    }
    // A cell outside the grid is ignored.
    if (col < columnCount() && row < rowCount()) setCurrentCell(row, col);
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex to = QTableWidget::moveCursor(action, modifiers);
    // A move that lands on the fixed row or column is pushed to index 1 along that axis. For
    // example, Up from row 1 gives row 1.
    if (!to.isValid() || !fixed(to.column(), to.row())) return to;
    const int row = rowCount() > 1 ? std::max(to.row(), 1) : to.row();
    const int col = columnCount() > 1 ? std::max(to.column(), 1) : to.column();
    return model()->index(row, col);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    // A click on a fixed cell is swallowed, so it never becomes current.
    if (at.isValid() && fixed(at.column(), at.row())) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

// The item of a cell, made on first use: fixed cells greyed and closed to typing, value cells
// open to it unless the grid is read-only.
QTableWidgetItem* StringGrid::cell_item(int col, int row)
{
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        // New items in row 0 or column 0 are enabled only, not selectable or editable, and take
        // the button colour.
        if (row == 0 || col == 0) {
            it->setFlags(Qt::ItemIsEnabled);
            it->setBackground(palette().button());
        } else if (read_only_) {
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        setItem(row, col, it);
    } else if (row != 0 && col != 0) {
        // Existing value items have their flags brought in line with read_only_. The other flag
        // bits are kept.
        const Qt::ItemFlags want = read_only_ ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                              : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
        if ((it->flags() & (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)) != want)
            it->setFlags((it->flags() & ~(Qt::ItemIsEditable)) | want);
    }
    return it;
}

// The width a column needs to show the whole text.
int StringGrid::text_width(const QString& text) const
{
    // This margin must match the one refresh computes, or the two paths would size columns
    // differently.
    return fontMetrics().horizontalAdvance(text) + 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
}

void StringGrid::show_cell(int col, int row)
{
    // setText raises itemChanged, which filling_ keeps from being taken as a user edit.
    filling_ = true;
    QTableWidgetItem* it = cell_item(col, row);
    std::string stored = cells_->cell(col, row);
    const QString text = QString::fromStdString(stored);
    if (it->text() != text) it->setText(text);
    // shown_ is sized only by refresh, so a cell written before refresh may lie outside it.
    if (static_cast<std::size_t>(row) < shown_.size() && static_cast<std::size_t>(col) < shown_[row].size())
        shown_[row][col] = std::move(stored);
    // Columns widen to show their whole texts (up to 15 significant digits after an
    // interpolation); they never narrow below the form's width.
    const int need = text_width(text);
    // Columns only widen, so a shorter text leaves the width as it was.
    if (need > columnWidth(col)) setColumnWidth(col, need);
    filling_ = false;
}

// Shows the whole store in one pass: the texts go to the items without a notice per cell, each
// column is widened once, and the grid is painted once afterwards.
void StringGrid::refresh()
{
    const bool updates = updatesEnabled();
    // Painting is off and the model's signals are blocked, so no notice is sent per cell. Because
    // the views hear nothing, both viewports are updated by hand at the end.
    setUpdatesEnabled(false);
    filling_ = true;
    const int cols = cells_->col_count(), rows = cells_->row_count();
    // The counts are set before the signals are blocked, so the views learn the new size.
    setColumnCount(cols);
    setRowCount(rows);
    // Items made now show nothing yet; the items kept keep their texts at their places.
    shown_.resize(static_cast<std::size_t>(rows));
    for (auto& r : shown_) r.resize(static_cast<std::size_t>(cols));
    const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    const QFontMetrics metrics = fontMetrics();
    QHash<QString, int> widths;
    {
        const QSignalBlocker quiet(model());
        for (int c = 0; c < cols; ++c) {
            int widest = 0;
            for (int r = 0; r < rows; ++r) {
                std::string& shown = shown_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                // made is read before cell_item creates the item. A new item always takes its
                // text, so its entry in shown_ matches what it shows.
                const bool made = item(r, c) == nullptr;
                QTableWidgetItem* it = cell_item(c, r);
                std::string stored = cells_->cell(c, r);
                if (!made && shown == stored) continue;
                const QString text = QString::fromStdString(stored);
                it->setText(text);
                shown = std::move(stored);
                auto w = widths.constFind(text);
                // Equal texts are measured once per refresh.
                if (w == widths.constEnd()) w = widths.insert(text, metrics.horizontalAdvance(text));
                widest = std::max(widest, *w);
            }
            // widest covers only the cells changed in this pass. A column therefore widens for new
            // text and never narrows.
            if (widest + margin > columnWidth(c)) setColumnWidth(c, widest + margin);
        }
    }
    filling_ = false;
    setUpdatesEnabled(updates);
    viewport()->update();
    if (frozen_) frozen_->viewport()->update();
}

void StringGrid::take_design_size()
{
    // The widget's current counts, as the form's design set them, become the store's size.
    cells_->set_size(columnCount(), rowCount());
    refresh();
}

void StringGrid::user_edited(QTableWidgetItem* it)
{
    // Writes made while filling are the code's own and not edits.
    if (filling_ || !it) return;
    std::string text = it->text().toStdString();
    cells_->set_cell(it->column(), it->row(), text);
    // shown_ is updated as well, so the next refresh sees this cell as unchanged.
    if (static_cast<std::size_t>(it->row()) < shown_.size() && static_cast<std::size_t>(it->column()) < shown_[it->row()].size())
        shown_[it->row()][it->column()] = std::move(text);
    emit cell_edited(it->column(), it->row());
}

}  // namespace vantelo::ui
