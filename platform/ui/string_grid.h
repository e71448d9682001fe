#pragma once
// A string grid on screen: text cells (column, row) with row 0 and column 0 fixed (headers and
// row labels, greyed and not editable). The cells live in a store the computing code reads and
// writes (GridCells); the user's edits go straight into it, and refresh() shows what the
// computing code wrote. A grid made without a store keeps its cells in one of its own.
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vantelo::ui {

// The text cells a string grid shows. Reading a cell outside the grid gives "".
class GridCells {
public:
    virtual ~GridCells() = default;
    virtual int col_count() const = 0;
    virtual int row_count() const = 0;
    virtual void set_size(int cols, int rows) = 0;  // cells keep their texts
    virtual std::string cell(int col, int row) const = 0;
    virtual void set_cell(int col, int row, std::string text) = 0;
};

// Cells kept in the grid's own store; writes outside the grid are dropped.
class TextCells : public GridCells {
public:
    int col_count() const override { return cols_; }
    int row_count() const override { return rows_; }
    void set_size(int cols, int rows) override;
    std::string cell(int col, int row) const override;
    void set_cell(int col, int row, std::string text) override;

private:
    int cols_ = 0, rows_ = 0;
    std::vector<std::vector<std::string>> cells_;  // [row][col]
};

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    // A grid over cells of its own.
    explicit StringGrid(QWidget* parent = nullptr);
    // A grid over `cells` (not owned; must outlive the grid).
    StringGrid(QWidget* parent, GridCells& cells);

    QString cell(int col, int row) const;
    void set_cell(int col, int row, const QString& text);

    int col_count() const { return cells_->col_count(); }
    int row_count() const { return cells_->row_count(); }
    void set_col_count(int n);  // n < 0 raises the range error
    void set_row_count(int n);

    GridCells& cells() { return *cells_; }
    // Shows the store's size and texts.
    void refresh();
    // The store takes the size the form's design gave the grid.
    void take_design_size();

    // While held, cell writes and size changes go to the store only; release() shows the
    // store at once. Holds nest.
    void hold() { ++held_; }
    void release();

    // A computed grid: no cell takes typing.
    void set_read_only(bool read_only);

    // The value cell a command of the grid acts on: the current row and column, row 1 and
    // column 1 while none is current.
    int acting_row() const { return std::max(currentRow(), 1); }
    int acting_col() const { return std::max(currentColumn(), 1); }
    // Makes (col, row) the current cell.
    void select(int col, int row);

signals:
    // The user selected the cell (col, row) with the mouse or the keyboard.
    void select_cell(int col, int row);
    // The user finished typing into the cell (col, row); the store holds the text.
    void cell_edited(int col, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    // The fixed row and column are never current: moves and clicks stop at the value cells.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void set_up();
    // The label column (column 0) stays in view while the grid scrolls sideways: a view of the
    // same cells showing only that column lies over the left edge of the grid.
    void place_frozen_column();
    void show_only_label_column();
    void show_cell(int col, int row);
    QTableWidgetItem* cell_item(int col, int row);
    int text_width(const QString& text) const;
    void user_edited(QTableWidgetItem* item);
    bool fixed(int col, int row) const;

    std::unique_ptr<TextCells> own_;
    GridCells* cells_ = nullptr;
    bool filling_ = false;
    int held_ = 0;
    bool read_only_ = false;
    // The texts the items show, [row][col], so that showing the store again touches only the
    // cells whose text changed.
    std::vector<std::vector<std::string>> shown_;
    QTableView* frozen_ = nullptr;
};

}  // namespace vantelo::ui
