#pragma once
// What the two projection forms do alike with their grids and their window: pattern grids whose
// total row always shows the real column sums, and a form that Escape does not close and whose
// window frame acts as its 取消.
#include <functional>
#include <string_view>

class QDialog;

namespace vantelo {

class StringGrid;

// The total row (rows + 1) of year column `col` gets the sum of rows 1..rows written with
// `pattern` (empty while a cell is not a number).
void write_pattern_total(StringGrid* g, int col, int rows, std::string_view pattern);
// Keeps a pattern grid's total row current: a cell typed into rows 1..rows sums its column
// again.
void keep_pattern_totals(StringGrid* g, int rows, std::string_view pattern);

// Escape ends a cell edit and nothing more; closing the window by its frame runs `cancel` (the
// form's 取消).
void close_only_by_cancel(QDialog* form, std::function<void()> cancel);

}  // namespace vantelo
