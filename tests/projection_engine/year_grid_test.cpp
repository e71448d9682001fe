// Year-parameter grids: cells, interpolation rules and their refusals, the total-TFR relay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "projection/engine/input_message.h"
#include "projection/engine/workspace.h"
#include "projection/engine/year_grid.h"

using namespace vantelo;
using namespace vantelo::projection;

namespace {

// Tests year-indexed parameter grids, where column 0 holds labels, row 0 holds year headers and
// column c stands for year base + c. The helpers row_grid and row_of build and read a single data
// row, and the interpolation tests feed it through interpolate_grid_row case by case. Further
// tests cover interpolating and totalling pattern-shaped grids, the refusals and numeric
// exceptions these routines raise, summing parity rows into a total fertility grid, carrying cells
// across changed year spans, and the one-percent rule on pattern totals.
constexpr int base = 2000;

// A one-row grid of Y = cells.size() years with those texts in row 1.
GridModel row_grid(const std::vector<std::string>& cells)
{
    // The first constructor argument is the column count and the second the row count. Four texts
    // give five columns, so column 0 is left for labels and columns 1..4 hold data, with row 0 for
    // headers and row 1 for the texts.
    GridModel g(static_cast<int>(cells.size()) + 1, 2);
    // Headers count from base + 1, so four cells are read as years 2001..2004.
    g.set_year_headers(base);
    for (std::size_t i = 0; i < cells.size(); ++i) g.set_cell(static_cast<int>(i) + 1, 1, cells[i]);
    return g;
}

std::vector<std::string> row_of(const GridModel& g, int r)
{
    std::vector<std::string> out;
    // Starts at column 1, so the label column never shows up in the compared vectors.
    for (int c = 1; c < g.col_count(); ++c) out.push_back(g.cell(c, r));
    return out;
}

}  // namespace

TEST(GridModel, CellsOutsideTheGridReadEmptyAndKeepWrites)
{
    GridModel g(3, 2);
    // Reads outside the constructed size return an empty string instead of failing.
    EXPECT_EQ(g.cell(5, 7), "");
    g.set_cell(1, 40, "0.5");
    EXPECT_EQ(g.cell(1, 40), "0.5");
    // Changing the row count keeps a cell that was written beyond the old size.
    g.set_row_count(41);
    EXPECT_EQ(g.cell(1, 40), "0.5");
    g.set_year_headers(2000);
    EXPECT_EQ(g.cell(1, 0), "2001");
    EXPECT_EQ(g.cell(2, 0), "2002");
    // Cell (2, 1) was never written, and an empty text is not a number.
    EXPECT_THROW(g.number(2, 1), ConvertError);
}

TEST(Interpolation, RulesByCase)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int start_year, end_year;
        InterpolationMode mode;
        std::vector<std::string> after;
    } cases[] = {
        {"linear 1.8 to 2.1 over four years", {"1.8", "0", "0", "2.1"}, 2001, 2004, InterpolationMode::linear,
         {"1.8", "1.9", "2", "2.1"}},
        {"copy fills the end column too", {"1.8", "0", "0", "2.1"}, 2001, 2004, InterpolationMode::copy,
         {"1.8", "1.8", "1.8", "1.8"}},
        {"exponential doubling", {"1", "x", "x", "8"}, 2001, 2004, InterpolationMode::exponential,
         {"1", "2", "4", "8"}},
        {"exponential halving", {"70", "", "", "", "4.375"}, 2001, 2005, InterpolationMode::exponential,
         {"70", "35", "17.5", "8.75", "4.375"}},
        {"two adjacent columns, linear", {"5", "7", "9"}, 2001, 2002, InterpolationMode::linear, {"5", "7", "9"}},
        {"two adjacent columns, exponential", {"5", "7", "9"}, 2002, 2003, InterpolationMode::exponential,
         {"5", "7", "9"}},
        {"two adjacent columns, copy", {"5", "7", "9"}, 2002, 2003, InterpolationMode::copy, {"5", "7", "7"}},
        {"middle span leaves the rest", {"9", "1", "0", "3", "9"}, 2002, 2004, InterpolationMode::linear,
         {"9", "1", "2", "3", "9"}},
        {"no mode writes nothing", {"1", "x", "3"}, 2001, 2003, InterpolationMode::none, {"1", "x", "3"}},
        {"a third in general format", {"0", "", "", "1"}, 2001, 2004, InterpolationMode::linear,
         {"0", "0.333333333333333", "0.666666666666667", "1"}},
        // 0.043 x 2/9 = 0.0095555... with fives for ever: fifteen digits round the sixteenth up.
        // The same value stored as a double lies just below the half and would end in 5.
        {"fifteen digits of the extended value", {"0", "", "", "", "", "", "", "", "", "0.043"}, 2001, 2010,
         InterpolationMode::linear,
         {"0", "0.00477777777777778", "0.00955555555555556", "0.0143333333333333", "0.0191111111111111",
          "0.0238888888888889", "0.0286666666666667", "0.0334444444444444", "0.0382222222222222", "0.043"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridModel g = row_grid(c.before);
        // The year count equals the number of cells, so the last year is base + size and the end
        // year may reach that last column. Worked numbers: linear 1.8 to 2.1 over 2001..2004 steps
        // by 0.3/3 = 0.1. Exponential 70 to 4.375 over four steps has a ratio of (1/16)^(1/4) =
        // 0.5.
        interpolate_grid_row(g, 1, c.start_year, c.end_year, base, static_cast<int>(c.before.size()), c.mode);
        EXPECT_EQ(row_of(g, 1), c.after);
    }
}

TEST(Interpolation, RefusedSpansLeaveTheGrid)
{
    struct Case {
        const char* name;
        int start_year, end_year;
    } cases[] = {{"start at the base year", 2000, 2003},
                 {"start equal to the end", 2002, 2002},
                 {"start after the end", 2003, 2002},
                 {"end after the last year", 2001, 2005}};
    // The start must lie after the base year and before the end, and the end may not pass base + 4
    // here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cells are not numbers: the span is refused before any is read.
        GridModel g = row_grid({"a", "b", "c", "d"});
        try {
            interpolate_grid_row(g, 1, c.start_year, c.end_year, base, 4, InterpolationMode::linear);
            ADD_FAILURE() << "no message";
        } catch (const InputMessage& e) {
            // Each refusal raises the same InputMessage text, whatever the span's fault.
            EXPECT_STREQ(e.what(), "插值设定错误！请重新设定。");
        }
        EXPECT_EQ(row_of(g, 1), (std::vector<std::string>{"a", "b", "c", "d"}));
    }
}

TEST(Interpolation, CellErrors)
{
    {
        GridModel g = row_grid({"", "1", "2"});
        try {
            interpolate_grid_row(g, 1, 2001, 2003, base, 3, InterpolationMode::linear);
            ADD_FAILURE();
        } catch (const ConvertError& e) {
            // An empty start cell fails the number conversion, and the message quotes the empty
            // text.
            EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
        }
    }
    {
        // Exponential growth from a start of 0 divides by zero, and the row is left as it was.
        GridModel g = row_grid({"0", "1", "2"});
        EXPECT_THROW(interpolate_grid_row(g, 1, 2001, 2003, base, 3, InterpolationMode::exponential),
                     ZeroDivideError);
        EXPECT_EQ(row_of(g, 1), (std::vector<std::string>{"0", "1", "2"}));
    }
    {
        // Ends of 2 and -2 have a negative ratio, which has no real root.
        GridModel g = row_grid({"2", "1", "-2"});
        EXPECT_THROW(interpolate_grid_row(g, 1, 2001, 2003, base, 3, InterpolationMode::exponential),
                     InvalidOpError);
    }
    {
        // A row beyond the grid holds no number.
        GridModel g = row_grid({"2", "1", "3"});
        // Row 20 lies outside the two-row grid, so its cells read empty and fail conversion.
        EXPECT_THROW(interpolate_grid_row(g, 20, 2001, 2003, base, 3, InterpolationMode::linear), ConvertError);
    }
}

TEST(Interpolation, PatternRowsAndTheirTotals)
{
    // Two years; rows 1..35; interpolate linearly from column 1 to column 3.
    GridModel g(4, 37);
    // Rows 1..35 hold the pattern and row 36 receives each column's total.
    for (int c = 1; c <= 3; ++c)
        for (int i = 1; i <= 35; ++i) g.set_cell(c, i, "0.0");
    g.set_cell(1, 11, "0.4");
    g.set_cell(1, 12, "0.6");
    g.set_cell(3, 11, "0.6");
    g.set_cell(3, 12, "0.2");
    g.set_cell(3, 13, "0.2");
    // Row 11 gives (0.4 + 0.6) / 2 = 0.5, row 12 gives (0.6 + 0.2) / 2 = 0.4, and row 13 gives (0
    // + 0.2) / 2 = 0.1.
    interpolate_pattern_rows(g, 2001, 2003, base, 3, InterpolationMode::linear);
    EXPECT_EQ(g.cell(2, 11), "0.5");
    EXPECT_EQ(g.cell(2, 12), "0.4");
    EXPECT_EQ(g.cell(2, 13), "0.1");
    // A "0.0" that is rewritten comes back in general format as "0".
    EXPECT_EQ(g.cell(2, 1), "0");
    // The totals are 0.4 + 0.6, then 0.5 + 0.4 + 0.1, then 0.6 + 0.2 + 0.2, and each column sums
    // to 1.
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.cell(c, 36), "1") << c;

    // Exponential stops at the first row with a 0 at one end: row 1 here, nothing written.
    GridModel e = g;
    e.set_cell(1, 36, "stale");
    // Because the failure comes before totalling, row 36 keeps its stale text, and cells written
    // by the earlier linear run stay.
    EXPECT_THROW(interpolate_pattern_rows(e, 2001, 2003, base, 3, InterpolationMode::exponential), Error);
    EXPECT_EQ(e.cell(1, 36), "stale");
    EXPECT_EQ(e.cell(2, 11), "0.5");
}

TEST(Interpolation, PatternRowsStopAtTheFailingRowKeepingEarlierRows)
{
    GridModel g(3, 37);
    for (int i = 1; i <= 35; ++i) {
        g.set_cell(1, i, "0.1");
        g.set_cell(2, i, "0.4");
    }
    g.set_cell(2, 5, "0.0");
    // 2001..2002 has no column between its ends, yet the end value of 0 in row 5 still raises.
    // Every cell stays as loaded.
    EXPECT_THROW(interpolate_pattern_rows(g, 2001, 2002, base, 2, InterpolationMode::exponential), InvalidOpError);
    EXPECT_EQ(g.cell(2, 4), "0.4");
    EXPECT_EQ(g.cell(2, 5), "0.0");
}

TEST(Interpolation, PatternGridOfItsOwnShape)
{
    // 101 rows, five years; interpolate 2002..2004 with "####.####" totals in those columns only.
    GridModel g(6, 103);
    for (int c = 1; c <= 5; ++c) {
        for (int i = 1; i <= 101; ++i) g.set_cell(c, i, "0");
        g.set_cell(c, 102, "stale");
    }
    g.set_cell(2, 1, "0.1");
    g.set_cell(2, 2, "0.2");
    g.set_cell(4, 1, "0.3");
    g.set_cell(4, 2, "0.4");
    g.set_cell(2, 101, "0.000012345");
    g.set_cell(4, 101, "0.000012345");
    // The shape gives 101 pattern rows with the total in row 102, formatted with four decimal
    // places, and written only in the interpolated columns 2..4.
    const PatternGridShape migration{101, "####.####", TotalColumns::interpolated};
    interpolate_pattern_rows(g, 2002, 2004, base, 5, InterpolationMode::linear, migration);
    EXPECT_EQ(g.cell(3, 1), "0.2");
    EXPECT_EQ(g.cell(3, 2), "0.3");
    EXPECT_EQ(g.cell(2, 102), ".3");  // .300012345 to four places
    // Column 3 gets 0.2 + 0.3 plus the interpolated 0.000012345 in row 101, which rounds to .5.
    EXPECT_EQ(g.cell(3, 102), ".5");
    EXPECT_EQ(g.cell(4, 102), ".7");
    EXPECT_EQ(g.cell(1, 102), "stale");
    EXPECT_EQ(g.cell(5, 102), "stale");
    // Row 103 lies outside the grid and was never written.
    EXPECT_EQ(g.cell(3, 103), "");

    // The default shape would have summed rows 1..35 into row 36 of every column.
    GridModel d = g;
    interpolate_pattern_rows(d, 2002, 2004, base, 5, InterpolationMode::linear);
    EXPECT_EQ(d.cell(1, 36), "");  // a total of 0 has no digits in the pattern
    EXPECT_EQ(d.cell(3, 36), ".5");

    // A shape with zero pattern rows is rejected with RangeError.
    EXPECT_THROW(interpolate_pattern_rows(g, 2002, 2004, base, 5, InterpolationMode::linear,
                                          PatternGridShape{0, "####.####", TotalColumns::every_year}),
                 RangeError);
}

TEST(TotalTfr, RelaysTheLoadedParitiesOnly)
{
    ProjectionWorkspace ws;
    ws.proj_year_count = 2;
    ws.tfr_value = 1.756;
    ws.parity_count = 1;
    GridModel tfr(3, 4), total;
    tfr.set_cell(1, 1, "1.2");
    tfr.set_cell(2, 1, "1.3");
    tfr.set_cell(1, 2, "0.5");
    tfr.set_cell(2, 2, "0.25");
    // With parity_count 1, only parity row 1 is copied. The old tfr_value of 1.756 becomes the
    // two-place base text "1.76".
    relay_total_tfr(ws, tfr, total, base);
    EXPECT_EQ(ws.base_tfr_text, "1.76");
    EXPECT_EQ(total.cell(0, 1), "总和生育率");
    EXPECT_EQ(total.col_count(), 3);
    EXPECT_EQ(total.cell(2, 0), "2002");
    EXPECT_EQ(total.cell(1, 1), "1.2");
    EXPECT_EQ(total.cell(2, 1), "1.3");
    // tfr_value takes the total of the last projection year.
    EXPECT_DOUBLE_EQ(ws.tfr_value, 1.3);

    ws.parity_count = 2;
    relay_total_tfr(ws, tfr, total, base);
    // The base text now comes from the 1.3 left by the first relay.
    EXPECT_EQ(ws.base_tfr_text, "1.3");
    // Parity rows 1 and 2 are summed per year: 1.2 + 0.5 = 1.7 and 1.3 + 0.25 = 1.55.
    EXPECT_EQ(total.cell(1, 1), "1.7");
    EXPECT_EQ(total.cell(2, 1), "1.55");
    EXPECT_DOUBLE_EQ(ws.tfr_value, 1.55);
}

TEST(Interpolation, NoModeStillReadsTheEndCells)
{
    // The end values are read before the mode is looked at: a bad end cell stops the command
    // even when nothing would be written.
    GridModel g = row_grid({"1", "2", "x"});
    EXPECT_THROW(interpolate_grid_row(g, 1, 2001, 2003, base, 3, InterpolationMode::none), ConvertError);
    EXPECT_EQ(row_of(g, 1), (std::vector<std::string>{"1", "2", "x"}));
}

// A grid's cells carried to new years: by calendar year where both spans have it, the old last
// year continued after the old end, the laid-out (loaded) value before the old start.
TEST(KeepCellsAcrossYears, ByCalendarYear)
{
    const GridModel before = row_grid({"a", "b", "c"});  // 2001..2003
    struct Case {
        const char* name;
        int new_base, years;
        std::vector<std::string> expected;
    } cases[] = {
        {"the end moved later", 2000, 5, {"a", "b", "c", "c", "c"}},
        {"the end moved earlier", 2000, 2, {"a", "b"}},
        {"the base moved earlier", 1998, 5, {"L", "L", "a", "b", "c"}},
        {"the base moved later", 2002, 3, {"c", "c", "c"}},
        {"wholly before", 1990, 2, {"L", "L"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a new grid whose years start at new_base + 1, with "L" as the loaded
        // value in every cell.
        GridModel after(c.years + 1, 2);
        after.set_year_headers(c.new_base);
        for (int col = 1; col <= c.years; ++col) after.set_cell(col, 1, "L");
        // Worked case: base 1998 with five years gives 1999..2003. The years 1999 and 2000 come
        // before the old start and keep "L", while 2001..2003 take a, b, c.
        keep_cells_across_years(before, after, 1, 1);
        EXPECT_EQ(row_of(after, 1), c.expected);
    }
    // a grid without years keeps nothing
    GridModel empty(1, 2), after = row_grid({"L", "L"});
    // A grid with only the label column has no years to map, so the target keeps its loaded cells.
    keep_cells_across_years(empty, after, 1, 1);
    EXPECT_EQ(row_of(after, 1), (std::vector<std::string>{"L", "L"}));
}

TEST(PatternSums, TotalsAndTheOnePercentRule)
{
    GridModel g(3, 37);
    g.set_year_headers(base);
    for (int r = 1; r <= 35; ++r) {
        g.set_cell(1, r, r <= 10 ? "0.1" : "0");   // sums to 1
        g.set_cell(2, r, r <= 10 ? "0.1011" : "0"); // 1.011
    }
    // Totals rows 1..35 of columns 1 and 2 into row 36: 10 × 0.1 = 1 and 10 × 0.1011 = 1.011.
    write_column_totals(g, 35, 1, 2, "####.########");
    EXPECT_EQ(g.cell(1, 36), "1");
    EXPECT_EQ(g.cell(2, 36), "1.011");
    try {
        // Column 2 is reported as year 2002. 1.011 is 1.1% away from 1, beyond the allowed 1%.
        check_pattern_sums(g, 2, "2孩生育模式");
        ADD_FAILURE() << "no refusal";
    } catch (const InputMessage& m) {
        EXPECT_STREQ(m.what(), "2孩生育模式 2002年的合计为 1.011，应为 1（相差不超过 1%）。");
    }
    // Ten cells of 0.0991 sum to 0.991, which is 0.9% below 1 and so accepted.
    for (int r = 1; r <= 10; ++r) g.set_cell(2, r, "0.0991");  // 0.991: inside
    EXPECT_NO_THROW(check_pattern_sums(g, 2, "2孩生育模式"));
    // a cell that is not a number: no total, and left to the run's reading
    g.set_cell(2, 3, "abc");
    write_column_totals(g, 35, 2, 2, "####.########");
    // One non-numeric cell leaves the total empty, and the check then skips that column.
    EXPECT_EQ(g.cell(2, 36), "");
    EXPECT_NO_THROW(check_pattern_sums(g, 2, "2孩生育模式"));
}
