/*
 * Keeps the text cells of year grids, where row 0 holds the calendar-year headers and column 0 the
 * row labels, and works on them: reading a cell as a number, interpolating rows between two years,
 * copying cells across changed year headers, writing and checking column totals, and passing the
 * total TFR on. GridModel stores in-range cells in a row-major vector of cols_ × rows_ texts.
 * Cells set outside that size go into the outside_ map. When the grid has a place, conversion and
 * arithmetic failures are raised as GridCellError with a where() text that names the page, row and
 * years.
 */
#include "projection/engine/year_grid.h"

#include "platform/core/numtext.h"
#include "projection/engine/input_message.h"
#include "projection/engine/workspace.h"

namespace vantelo::projection {

namespace {
// Lets cell() return a reference even for a cell that was never set.
const std::string empty_text;
}

// Each existing text is moved either into the new vector, if it fits, or into outside_, if it is
// not empty. A 5 × 3 grid shrunk to 3 × 3 therefore keeps the texts of columns 3 and 4, and they
// come back when it grows to 5 columns again.
void GridModel::set_size(int cols, int rows)
{
    if (cols < 0 || rows < 0) throw RangeError();
    std::vector<std::string> next(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    std::map<std::pair<int, int>, std::string> outside;
    auto keep = [&](int c, int r, std::string&& text) {
        if (c < cols && r < rows)
            next[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] =
                std::move(text);
        else if (!text.empty())
            outside[{c, r}] = std::move(text);
    };
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c)
            keep(c, r, std::move(cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) +
                                        static_cast<std::size_t>(c)]));
    // Texts that were outside before are moved back into the vector once the new size covers them.
    for (auto& [key, text] : outside_) keep(key.first, key.second, std::move(text));
    cells_ = std::move(next);
    outside_ = std::move(outside);
    cols_ = cols;
    rows_ = rows;
}

// An address outside the vector, negative ones included, is looked up in outside_, where set_cell
// puts it.
const std::string& GridModel::cell(int col, int row) const
{
    if (col >= 0 && row >= 0 && col < cols_ && row < rows_)
        return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col)];
    auto it = outside_.find({col, row});
    return it == outside_.end() ? empty_text : it->second;
}

void GridModel::set_cell(int col, int row, std::string text)
{
    if (col >= 0 && row >= 0 && col < cols_ && row < rows_)
        cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col)] =
            std::move(text);
    else
        outside_[{col, row}] = std::move(text);
}

// Without a place the conversion error passes unchanged; with a place its message gets the cell's
// page, row and single year.
real GridModel::number(int col, int row) const
{
    if (place_.empty()) return parse_float(cell(col, row));
    try {
        return parse_float(cell(col, row));
    } catch (const ConvertError& e) {
        throw GridCellError(e.what() + where(row, col, col));
    }
}

// For place "P", an empty label in row 2 and headers "2021" and "2023", this gives
// "（“P”页，第2行，2021年至2023年）". An empty header falls back to the column number.
std::string GridModel::where(int row, int first_col, int last_col) const
{
    if (place_.empty()) return {};
    const std::string& label = cell(0, row);
    std::string text = "（“" + place_ + "”页，";
    text += label.empty() ? "第" + std::to_string(row) + "行" : "“" + label + "”行";
    auto year = [&](int c) {
        const std::string& header = cell(c, 0);
        return header.empty() ? "第" + std::to_string(c) + "列" : header + "年";
    };
    text += "，" + year(first_col);
    if (last_col != first_col) text += "至" + year(last_col);
    return text + "）";
}

// Column c is headed base_year + c, so column 1 is the year after the base year; checked_add
// raises on overflow.
void GridModel::set_year_headers(int base_year)
{
    for (int c = 1; c < cols_; ++c) set_cell(c, 0, std::to_string(checked_add(base_year, c)));
}

namespace {

struct Span {
    int s, e;
};

// s and e are column offsets from the base year and must satisfy 1 ≤ s < e ≤ year_count. With base
// 2020, start 2021, end 2025 and 10 years this gives s = 1 and e = 5.
Span checked_span(int start_year, int end_year, int base_year, int year_count)
{
    const int s = checked_sub(start_year, base_year);
    const int e = checked_sub(end_year, base_year);
    if (s < 1 || s >= e) throw InputMessage(msg_interpolation_setting);
    if (e > year_count) throw InputMessage(msg_interpolation_setting);
    return {s, e};
}

void fill_row_cells(GridModel& g, int r, Span sp, InterpolationMode mode)
{
    // Both end values are read whatever the mode, so a cell that is not a number stops the
    // command even when no mode is chosen.
    const real vs = g.number(sp.s, r);
    const real ve = g.number(sp.e, r);
    if (mode == InterpolationMode::none) return;
    const real n = sp.e - sp.s;
    real growth = 0;
    // The growth is computed before the loop, so a failing division or log stops the fill before
    // any cell is written.
    if (mode == InterpolationMode::exponential) growth = checked_ln(checked_div(ve, vs));
    // Both end cells are rewritten too. For vs = 2, ve = 8 over two steps, the middle cell becomes
    // 5 when linear and 2·exp(ln 4 · 0.5) = 4 when exponential.
    for (int c = sp.s; c <= sp.e; ++c) {
        const real t = (c - sp.s) / n;
        real v = vs;
        if (mode == InterpolationMode::linear)
            v = checked_add(vs, checked_mul(checked_sub(ve, vs), t));
        else if (mode == InterpolationMode::exponential)
            v = checked_mul(vs, checked_exp(checked_mul(growth, t)));
        // The extended value itself is written: rounding it to a double first can change the
        // fifteenth digit (0.043 x 2/9 gives 0.00955555555555556, its double ...555).
        g.set_cell(c, r, format_general(check_finite(v)));
    }
}

// The row filled; an arithmetic failure is said with where the row's span is.
void fill_row(GridModel& g, int r, Span sp, InterpolationMode mode)
{
    // A GridCellError already says which cell failed and is rethrown as it is. Any other Error is
    // given the where text for the row's whole span.
    try {
        fill_row_cells(g, r, sp, mode);
    } catch (const GridCellError&) {
        throw;
    } catch (const Error& e) {
        if (g.place().empty()) throw;
        throw GridCellError(e.what() + g.where(r, sp.s, sp.e));
    }
}

}  // namespace

void interpolate_grid_row(GridModel& g, int r, int start_year, int end_year, int base_year, int year_count,
                          InterpolationMode mode)
{
    const Span sp = checked_span(start_year, end_year, base_year, year_count);
    fill_row(g, r, sp, mode);
}

void interpolate_pattern_rows(GridModel& g, int start_year, int end_year, int base_year, int year_count,
                              InterpolationMode mode, const PatternGridShape& shape)
{
    const Span sp = checked_span(start_year, end_year, base_year, year_count);
    if (shape.rows < 1) throw RangeError();
    // The totals go in the row just below the last pattern row.
    const int total_row = checked_add(shape.rows, 1);
    for (int i = 1; i <= shape.rows; ++i) fill_row(g, i, sp, mode);
    const bool every = shape.totals == TotalColumns::every_year;
    // With every_year, totals are rewritten for columns 1..year_count; otherwise only for the
    // interpolated span.
    const int first = every ? 1 : sp.s, last = every ? year_count : sp.e;
    for (int c = first; c <= last; ++c) {
        real sum = 0;
        for (int i = 1; i <= shape.rows; ++i) sum = checked_add(sum, g.number(c, i));
        g.set_cell(c, total_row, format_pattern(to_double(sum), shape.total_pattern));
    }
}

namespace {

// The calendar year a header cell names; false for a header that is not a whole number.
bool header_year(const GridModel& g, int col, int& year)
{
    const std::string& t = g.cell(col, 0);
    // At most 9 characters keeps v within int: 999999999 fits. A lone "-" is rejected.
    if (t.empty() || t.size() > 9) return false;
    int v = 0;
    std::size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
    }
    year = t[0] == '-' ? -v : v;
    return true;
}

}  // namespace

void keep_cells_across_years(const GridModel& before, GridModel& after, int first_row, int last_row)
{
    // When two columns carry the same year, the later column wins.
    std::map<int, int> column_of;  // calendar year -> column of `before`
    int last_year = 0, last_col = 0;
    for (int c = 1; c < before.col_count(); ++c) {
        int y = 0;
        if (!header_year(before, c, y)) continue;
        column_of[y] = c;
        if (last_col == 0 || y > last_year) last_year = y, last_col = c;
    }
    // If `before` has no numeric year header, `after` is left as it is.
    if (last_col == 0) return;
    for (int c = 1; c < after.col_count(); ++c) {
        int y = 0;
        if (!header_year(after, c, y)) continue;
        int from = 0;
        // Years of `after` that also appear in `before` copy their own column. Later years copy
        // the last year's column, and earlier unknown years are skipped. With before = 2021..2025
        // and after = 2023..2030, the years 2026–2030 take the 2025 values.
        if (auto it = column_of.find(y); it != column_of.end())
            from = it->second;
        else if (y > last_year)
            from = last_col;
        else
            continue;
        for (int r = first_row; r <= last_row; ++r) after.set_cell(c, r, before.cell(from, r));
    }
}

void write_column_totals(GridModel& g, int rows, int first, int last, std::string_view pattern)
{
    for (int c = first; c <= last; ++c) {
        real sum = 0;
        bool numbers = true;
        // Summing stops at the first cell that is not a number, and that column's total is left
        // empty instead of raising.
        for (int i = 1; i <= rows && numbers; ++i) {
            try {
                sum = checked_add(sum, g.number(c, i));
            } catch (const Error&) {  // a cell that is not a number
                numbers = false;
            }
        }
        g.set_cell(c, rows + 1, numbers ? format_pattern(to_double(sum), pattern) : std::string());
    }
}

void check_pattern_sums(const GridModel& g, int years, std::string_view name)
{
    // Each year column sums rows 1..35, and the first column outside 0.99..1.01 raises. For
    // example, a sum of 0.985 stops the check at that year.
    for (int c = 1; c <= years; ++c) {
        real sum = 0;
        try {
            for (int i = 1; i <= 35; ++i) sum = checked_add(sum, g.number(c, i));
        } catch (const Error&) {
            continue;  // a cell that is not a number: the run reports it when it reads it, in its order
        }
        if (sum < 0.99L || sum > 1.01L)
            throw InputMessage(std::string(name) + " " + g.cell(c, 0) + "年的合计为 " + format_general(sum)
                               + "，应为 1（相差不超过 1%）。");
    }
}

void relay_total_tfr(ProjectionWorkspace& ws, const GridModel& tfr_grid, GridModel& total_grid, int base_year)
{
    const int y = ws.proj_year_count;
    // The base text is taken from tfr_value as it stands on entry, before the loop overwrites it.
    ws.base_tfr_text = format_pattern(ws.tfr_value, "#####.##");
    total_grid.set_cell(0, 1, "总和生育率");
    total_grid.set_col_count(checked_add(y, 1));
    for (int c = 1; c <= y; ++c) {
        total_grid.set_cell(c, 0, std::to_string(checked_add(base_year, c)));
        real sum = 0;
        for (int k = 1; k <= ws.parity_count; ++k) sum = checked_add(sum, tfr_grid.number(c, k));
        // After the loop, tfr_value holds the summed TFR of the last year, or the entry value when
        // Y is not positive.
        ws.tfr_value = to_double(sum);
        total_grid.set_cell(c, 1, format_pattern(ws.tfr_value, "#####.########"));
    }
}

}  // namespace vantelo::projection
