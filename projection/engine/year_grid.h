#pragma once
// Year-parameter grids: cells of text addressed (column, row), row 0 holding the calendar years
// and column 0 the row labels; column c (1..Y) is projection year c - 1. The interpolation rules
// that fill a row between two year columns, and the relay of the total TFR.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/checked.h"

namespace vantelo::projection {

struct ProjectionWorkspace;

// The text cells of one grid. Reading a cell outside the grid gives ""; writing one outside is
// kept (not shown) and read back.
class GridModel {
public:
    GridModel() = default;
    GridModel(int col_count, int row_count) { set_size(col_count, row_count); }

    int col_count() const { return cols_; }
    int row_count() const { return rows_; }
    // Changes the shown size; cells keep their texts.
    void set_col_count(int cols) { set_size(cols, rows_); }
    void set_row_count(int rows) { set_size(cols_, rows); }
    void set_size(int cols, int rows);

    const std::string& cell(int col, int row) const;
    void set_cell(int col, int row, std::string text);

    // The cell read as a number: "'%s' is not a valid floating point value" otherwise, followed
    // by where() of the cell when the grid has a place.
    real number(int col, int row) const;

    // Where the grid is shown (the tab of its form), for messages; empty for none.
    const std::string& place() const { return place_; }
    void set_place(std::string place) { place_ = std::move(place); }
    // Where a cell or a span of columns of a row is, as messages give it: the place, the row's
    // label (column 0) and the calendar years of the columns (row 0), as
    // "（“性别比”页，“性别比”行，2003年）" or, for columns s..e, "...，2001年至2010年）"; empty for a
    // grid without a place.
    std::string where(int row, int first_col, int last_col) const;

    // Writes the calendar-year headers B + c into row 0 of columns 1..cols-1.
    void set_year_headers(int base_year);

private:
    int cols_ = 0, rows_ = 0;
    std::vector<std::string> cells_;  // rows_ x cols_, row-major
    std::map<std::pair<int, int>, std::string> outside_;
    std::string place_;
};

// An error of a grid cell, its message followed by where the cell is.
class GridCellError : public Error {
public:
    using Error::Error;
};

enum class InterpolationMode { none, copy, linear, exponential };

// Fills row r between the year columns of start_year and end_year (both included), base year B,
// Y projected years. With s = start_year - B, e = end_year - B, n = e - s, v_s and v_e the
// numbers in (s, r) and (e, r), and t = (c - s)/n, column c gets, in the general format:
//   copy: v_s (the end column too);  linear: v_s + (v_e - v_s) t;
//   exponential: v_s exp(ln(v_e/v_s) t).
// Refuses s < 1, s >= e and e > Y with InputMessage "插值设定错误！请重新设定。" before reading
// any cell. A cell that is not a number raises the conversion error; exponential with v_s = 0
// raises the division error and v_e/v_s <= 0 the invalid-operation error. In a grid with a
// place these errors are raised as GridCellError with where() of the row's cells s..e added.
// Mode none reads the two end cells and writes nothing.
void interpolate_grid_row(GridModel& g, int r, int start_year, int end_year, int base_year,
                          int year_count, InterpolationMode mode);

// Which year columns get the total row after a pattern interpolation.
enum class TotalColumns {
    every_year,    // columns 1..Y
    interpolated,  // the columns of start_year..end_year only
};

// The shape of a pattern grid: its value rows 1..rows, the total in row rows + 1 written with
// total_pattern, in the columns named by totals. The default is the projection form's
// fertility-pattern grid (ages 15..49); the urban/rural form's migration pattern has 101 rows,
// "####.####" totals and totals only in the interpolated columns.
struct PatternGridShape {
    int rows = 35;
    std::string_view total_pattern = "####.########";
    TotalColumns totals = TotalColumns::every_year;
};

// The same rule on rows 1..rows of a pattern grid, row by row (cells written before a failing
// row stay written); afterwards the total row of each total column gets the sum of rows
// 1..rows. rows < 1 raises the range error before any cell is read.
void interpolate_pattern_rows(GridModel& g, int start_year, int end_year, int base_year, int year_count,
                              InterpolationMode mode, const PatternGridShape& shape = {});

// What the TFR box does after its interpolation: base_tfr_text = tfr_value written with
// "#####.##"; then the total-TFR grid gets cell (0, 1) "总和生育率", Y + 1 columns with year
// headers and, in row 1 of column c, the sum of rows 1..parity_count of the TFR grid's column c
// written with "#####.########". tfr_value is left holding the last column's sum.
void relay_total_tfr(ProjectionWorkspace& ws, const GridModel& tfr_grid, GridModel& total_grid, int base_year);

// Carries the cells of a year grid across a change of the projected years. `before` is the grid
// as it was and `after` the grid laid out for the new years (with the loaded base values in its
// cells); each grid's row 0 names the calendar year of its columns. For rows first_row..last_row
// and every column of `after` whose year is t:
//   t a year of `before`: the text of before's column of t;
//   t after before's last year: the text of before's last column (the last year continued);
//   t before before's first year, or `before` without years: after's cell stays.
void keep_cells_across_years(const GridModel& before, GridModel& after, int first_row, int last_row);

// Writes into row rows + 1 of columns first..last the sum of the numbers in rows 1..rows, with
// `pattern`; a column with a cell that is not a number gets an empty total.
void write_column_totals(GridModel& g, int rows, int first, int last, std::string_view pattern);

// Refuses a fertility pattern whose shares (rows 1..35 of columns 1..years) do not add up to 1
// within 1 %: InputMessage "<name> <year>年的合计为 <sum>，应为 1（相差不超过 1%）。", the year
// being the column's header. A column with a cell that is not a number is left to the reading
// of the grid, which reports that cell.
void check_pattern_sums(const GridModel& g, int years, std::string_view name);

}  // namespace vantelo::projection
