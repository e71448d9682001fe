/*
 * Animated result charts drawn into a chart window: a line that turns from silver to red one year
 * at a time, bars added one per frame, and an age pyramid redrawn for each projected year on a
 * fixed axis. Each step goes through frame(), which shows, repaints and pauses for delay_ms, so
 * the animation runs inside the caller. Year labels count from the year after base_year.
 */
#include "projection/result_charts.h"

#include "charts/pyramid_series.h"
#include "platform/chart/chart.h"
#include "platform/ui/services.h"

namespace vantelo::projection {
namespace {

const QColor silver(192, 192, 192);
const QColor red(255, 0, 0);

// Example: base year 2000 and i = 0 give "2001"; checked_add raises on overflow instead of
// wrapping.
QString year_label(int base_year, int i) { return QString::number(checked_add(checked_add(base_year, 1), i)); }

void frame(const ChartWindowOps& w, int delay_ms)
{
    w.show();
    w.repaint_now();
    ui::services().pause(delay_ms);
}

// Element (x, j) of a pyramid array, range-checked.
double share(const std::vector<std::vector<double>>* a, int x, int j)
{
    // A missing pyramid array raises RangeError, and at() checks both indices.
    if (!a) throw RangeError();
    return at(at(*a, x), j);
}

void fill_pyramid_year(const charts::PyramidSeries& s, const PyramidData& d, int j)
{
    charts::add_pyramid_ages(s, d.age_count, [&](int x) { return share(d.male, x, j); },
                             [&](int x) { return share(d.female, x, j); }, charts::LastAge::Open);
}

}  // namespace

void line_animation(const ChartWindowOps& w, const QString& title, const YearSeries& s, int delay_ms, int title_size)
{
    chart::Chart& c = *w.chart;
    chart::Series& line = c.add_series(chart::SeriesKind::Line);
    line.set_marks_visible(false);
    c.set_gradient_start(silver);
    c.set_gradient_end(silver);
    c.set_legend_visible(false);
    charts::set_chart_title(c, title, title_size);
    c.set_view3d(false);
    line.set_pen_colour(silver);
    line.set_pen_width(1);

    // All points are added silver first, without pausing, so the whole line appears at once before
    // the red pass.
    for (int i = 0; i < s.year_count; ++i) {
        line.add(to_double(s.value(i)), year_label(s.base_year, i), silver);
        w.show();
    }
    line.set_color_each_point(true);
    line.set_colour(red);
    // Then each point turns red, one per frame, tracing the series year by year.
    for (int i = 0; i < s.year_count; ++i) {
        line.set_point_colour(i, red);
        frame(w, delay_ms);
    }
}

void bar_animation(const ChartWindowOps& w, const QString& title, const YearSeries& s, int delay_ms, int title_size)
{
    chart::Chart& c = *w.chart;
    chart::Series& bars = c.add_series(chart::SeriesKind::Bar);
    bars.set_marks_visible(false);
    c.set_legend_visible(false);
    charts::set_chart_title(c, title, title_size);
    for (int i = 0; i < s.year_count; ++i) {
        bars.add(to_double(s.value(i)), year_label(s.base_year, i), red);
        frame(w, delay_ms);
    }
}

void pyramid_animation(const ChartWindowOps& w, const PyramidData& d, const QString& title, const QString& joiner,
                       int delay_ms, int title_size, bool stepping_buttons)
{
    chart::Chart& c = *w.chart;
    if (stepping_buttons && w.show_pyramid_buttons) w.show_pyramid_buttons();
    c.set_view3d(false);
    charts::set_chart_title(c, title, title_size);
    const charts::PyramidSeries pyramid = charts::add_pyramid_series(c);
    // The axis is fixed from all years before drawing, so the scale does not jump between frames.
    charts::fix_pyramid_axis(c, d.age_count, d.year_count, [&](int x, int j) { return share(d.male, x, j); },
                             [&](int x, int j) { return share(d.female, x, j); });
    for (int j = 0; j < d.year_count; ++j) {
        c.set_title_text(year_label(d.base_year, j) + joiner + title);
        fill_pyramid_year(pyramid, d, j);
        frame(w, delay_ms);
        // Both halves are cleared after each frame so the next year's ages replace, rather than
        // add to, this year's.
        pyramid.male.clear();
        pyramid.female.clear();
    }
    // With year_count 0 the loop does nothing, and the raise stops the final fill from reading
    // index -1.
    if (d.year_count <= 0) throw RangeError();  // the final frame reads year index Y - 1
    // The last year is drawn again and left standing after the animation.
    fill_pyramid_year(pyramid, d, d.year_count - 1);
    w.show();
    w.repaint_now();
}

}  // namespace vantelo::projection
