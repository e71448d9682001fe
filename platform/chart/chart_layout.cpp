/*
 * Turns a Chart and a target size into a ChartLayout: the rectangles, polygons and anchors a
 * painter needs, in device pixels. layout_chart carves the chart rectangle in a fixed order
 * (margins and bevels, title, legend, axis titles, label room), then builds a projection from
 * model coordinates (u across, v up, w into depth) to the screen, flat or 3-D. Positions along
 * both axes go through ChartLayout::value_to_model and category_to_model, which read the ranges,
 * model size and orientation already stored in the layout, so those fields must be set before any
 * geometry is mapped. The anonymous helpers compute stacked extents, depth bands, tick steps and
 * which category labels fit; the detail helpers give fonts, number text and the visible faces of a
 * box.
 */
#include "platform/chart/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include <QFontMetricsF>

#include "platform/chart/chart.h"
#include "platform/chart/layout_detail.h"
#include "platform/core/numtext.h"

namespace vantelo::chart {

using detail::BoxBounds;

// Maps a category x linearly onto the category axis of the model box: its width, or its height for
// horizontal bars. category_min maps to 0 and category_max to the full length; e.g. range
// -0.5..4.5 over a width of 500 puts x = 0 at 0.5 / 5 * 500 = 50. A zero, negative or NaN span
// gives 0, and the result is clamped to ±1e6 as in value_to_model.
double ChartLayout::category_to_model(double x) const
{
    const long double span = static_cast<long double>(category_max) - category_min;
    if (!(span > 0)) return 0;
    const double m = static_cast<double>((x - static_cast<long double>(category_min)) / span *
                                         (horizontal ? model_height : model_width));
    return std::clamp(m, -1e6, 1e6);
}

// Maps a value onto the value axis of the model box: its height, or its width for horizontal bars,
// with value_min at 0. Mirrors category_to_model, including the 0 on a degenerate span.
double ChartLayout::value_to_model(double value) const
{
    // In extended precision: the span of two values near the double limit does not overflow.
    const long double span = static_cast<long double>(value_max) - value_min;
    // Written as !(span > 0) so that a NaN span, as well as a zero or reversed one, yields 0
    // instead of dividing.
    if (!(span > 0)) return 0;
    const double m = static_cast<double>((value - static_cast<long double>(value_min)) / span *
                                         (horizontal ? model_width : model_height));
    // Keep far-off values drawable: QPainter misbehaves on coordinates beyond a few million.
    const double limit = 1e6;
    return std::clamp(m, -limit, limit);
}

namespace detail {

// Builds a font sized for the layout's pixel grid. A font with an explicit pixel size keeps what
// to_qfont gives; otherwise its point size, or the default when that is not positive, is
// converted: 9 pt becomes lround(12.0) = 12 px, and anything that rounds below 1 px becomes 1.
QFont device_font(const ChartFont& font, int default_point_size)
{
    QFont f = font.to_qfont(default_point_size);
    // Sizes in points become pixels at 96 dpi, so that text keeps its size relative to the
    // chart on every device (a printer's painter is scaled from chart pixels to the page).
    if (font.pixel_size <= 0) {
        const int pt = font.point_size > 0 ? font.point_size : default_point_size;
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(pt * 96.0 / 72.0))));
    }
    return f;
}

// Formats a value with the core number formatter; used for tick, mark and numeric category text.
QString general_text(double value)
{
    return QString::fromStdString(vantelo::format_general(static_cast<vantelo::real>(value)));
}

// Returns the model-space direction that the projection flattens to a single screen point: the
// cross product of its two rows (the x and then the y parts of eu, ev, ew). In the flat projection
// (eu = (1,0), ev = (0,-1), ew = 0) it is (0,0,-1), pointing toward the front face at small w; in
// the oblique one (ew = (1,-1)) it is (1,1,-1), so the front, right and top faces count as facing
// the viewer.
Vec3 view_direction(const Projection& p)
{
    const Vec3 r1{p.eu.x(), p.ev.x(), p.ew.x()};
    const Vec3 r2{p.eu.y(), p.ev.y(), p.ew.y()};
    return Vec3{r1.v * r2.w - r1.w * r2.v, r1.w * r2.u - r1.u * r2.w, r1.u * r2.v - r1.v * r2.u};
}

// Projects box b and returns only the faces whose outward normal has a positive dot product with
// d, the direction from view_direction; each face is its four mapped corners. Faces come out in
// the order back (w1), left, right, bottom, top, front (w0), and an edge-on face, whose product is
// within 1e-9 of zero, is dropped. With the flat projection only the front face survives.
std::vector<QPolygonF> box_faces(const Projection& p, const Vec3& d, const BoxBounds& b)
{
    const auto pt = [&p](double u, double v, double w) { return p.map(u, v, w); };
    struct Face {
        Vec3 normal;
        QPolygonF poly;
    };
    const Face faces[] = {
        {{0, 0, 1}, QPolygonF{{pt(b.u0, b.v0, b.w1), pt(b.u1, b.v0, b.w1), pt(b.u1, b.v1, b.w1), pt(b.u0, b.v1, b.w1)}}},
        {{-1, 0, 0}, QPolygonF{{pt(b.u0, b.v0, b.w0), pt(b.u0, b.v0, b.w1), pt(b.u0, b.v1, b.w1), pt(b.u0, b.v1, b.w0)}}},
        {{1, 0, 0}, QPolygonF{{pt(b.u1, b.v0, b.w0), pt(b.u1, b.v0, b.w1), pt(b.u1, b.v1, b.w1), pt(b.u1, b.v1, b.w0)}}},
        {{0, -1, 0}, QPolygonF{{pt(b.u0, b.v0, b.w0), pt(b.u1, b.v0, b.w0), pt(b.u1, b.v0, b.w1), pt(b.u0, b.v0, b.w1)}}},
        {{0, 1, 0}, QPolygonF{{pt(b.u0, b.v1, b.w0), pt(b.u1, b.v1, b.w0), pt(b.u1, b.v1, b.w1), pt(b.u0, b.v1, b.w1)}}},
        {{0, 0, -1}, QPolygonF{{pt(b.u0, b.v0, b.w0), pt(b.u1, b.v0, b.w0), pt(b.u1, b.v1, b.w0), pt(b.u0, b.v1, b.w0)}}},
    };
    std::vector<QPolygonF> out;
    for (const Face& f : faces) {
        const double facing = f.normal.u * d.u + f.normal.v * d.v + f.normal.w * d.w;
        if (facing > 1e-9) out.push_back(f.poly);
    }
    return out;
}

}  // namespace detail

namespace {

using detail::Vec3;

constexpr double kSlot = 0.8;          // share of a category slot filled by bars
constexpr double kMaxThickness = 1e4;  // walls and markers beyond this look the same

bool finite(double x) { return std::isfinite(x); }

// A "nice" step (1, 2 or 5 times a power of ten) for about `target` intervals over span.
long double nice_step(long double span, int target)
{
    // A non-positive or NaN span, or a target below 1, falls back to step 1. E.g. span 37 and
    // target 5: raw 7.4, magnitude 1, fraction 7.4 rounds up to 10, so the step is 10; span 8.9
    // gives raw 1.78 and step 2.
    if (!(span > 0) || target < 1) return 1;
    const long double raw = span / target;
    // mag is the power of ten at or below raw, so f lies in [1, 10) and is rounded up to the next
    // of 1, 2, 5 or 10.
    const long double mag = std::pow(10.0L, std::floor(std::log10(raw)));
    const long double f = raw / mag;
    const long double m = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    return m * mag;
}

// The automatic value range before it is widened to whole steps (see Chart): at least
// kMinValueSpanShare of the largest magnitude, centred on the values without crossing 0.
void widen_value_range(double& vmin, double& vmax)
{
    // A single repeated value gets a band of 10% of its magnitude on each side without crossing
    // zero: 5 becomes 4.5..5.5, -5 becomes -5.5..-4.5, and 0 becomes 0..1.
    if (vmin == vmax) {
        if (vmin == 0) {
            vmax = 1;
            return;
        }
        const double pad = std::fabs(vmin) * 0.1;
        const bool positive = vmin > 0;
        vmin -= pad;
        vmax += pad;
        if (positive && vmin < 0) vmin = 0;
        if (!positive && vmax > 0) vmax = 0;
        return;
    }
    // Otherwise a span narrower than kMinValueSpanShare of the largest magnitude is replaced by
    // one exactly that wide, centred on the data's midpoint; when the data lie on one side of 0
    // and the centred band would cross it, the band is pinned to start or end at 0 instead.
    const long double largest = std::max(std::fabs(static_cast<long double>(vmin)), std::fabs(static_cast<long double>(vmax)));
    const long double least = largest * kMinValueSpanShare;
    const long double span = static_cast<long double>(vmax) - vmin;
    // The negated test also leaves a NaN range untouched.
    if (!(span < least)) return;
    long double lo = (static_cast<long double>(vmin) + vmax) / 2 - least / 2;
    long double hi = lo + least;
    if (vmin >= 0 && lo < 0) {
        lo = 0;
        hi = least;
    } else if (vmax <= 0 && hi > 0) {
        hi = 0;
        lo = -least;
    }
    vmin = static_cast<double>(lo);
    vmax = static_cast<double>(hi);
}

struct ValueTicks {
    double min = 0;
    double max = 1;
    std::vector<double> ticks;
};

// The range min..max widened to whole steps of about `target` intervals and its ticks, bottom to
// top. The ticks are whole multiples k * step counted from the bottom's k, so none is lost to
// rounding: the first tick is the bottom of the axis and the last its top.
ValueTicks value_ticks(double vmin, double vmax, int target)
{
    // The input range with two ticks is what returns when rounding to steps fails.
    ValueTicks out;
    out.min = vmin;
    out.max = vmax;
    // E.g. 0.3..9.2 with target 5: step 2, k_lo = floor(0.15) = 0, k_hi = ceil(4.6) = 5, so the
    // axis becomes 0..10 with ticks 0, 2, 4, 6, 8, 10.
    const long double step = nice_step(static_cast<long double>(vmax) - vmin, target);
    // A bound within a millionth of a step of a multiple is that multiple.
    const long double tolerance = 1e-6L;
    // The tolerance keeps a bound such as 10.0000001 over step 2 at k = 5 instead of adding a
    // nearly empty step.
    const long double k_lo = std::floor(vmin / step + tolerance);
    const long double k_hi = std::ceil(vmax / step - tolerance);
    const long double lo = k_lo * step;
    const long double hi = k_hi * step;
    // Non-finite bounds, an empty range or more than 1000 steps keep the bounds as given, with
    // those two as the only ticks.
    if (!std::isfinite(static_cast<double>(lo)) || !std::isfinite(static_cast<double>(hi)) || !(hi > lo) ||
        k_hi - k_lo > 1000) {
        out.ticks.push_back(vmin);
        out.ticks.push_back(vmax);
        return out;
    }
    out.min = static_cast<double>(lo);
    out.max = static_cast<double>(hi);
    for (long double k = k_lo; k <= k_hi; k += 1) out.ticks.push_back(static_cast<double>(k * step));
    return out;
}

// The number a category label stands for: its leading integer ("2005", "80+"), else none.
std::optional<long long> leading_integer(const QString& label)
{
    // Digits after an optional leading '-' are read, at most 15, which keeps n far below the long
    // long limit; '80+' gives 80, '-3a' gives -3, and an empty label, a lone '-' or a label
    // starting with a letter give no number.
    long long n = 0;
    int i = 0;
    const bool negative = label.startsWith(QLatin1Char('-'));
    if (negative) i = 1;
    const int first = i;
    for (; i < label.size() && i - first < 15 && label[i].isDigit(); ++i) n = n * 10 + label[i].digitValue();
    if (i == first) return std::nullopt;
    return negative ? -n : n;
}

// Which category labels to draw, `unit` pixels apart per category step and each needing
// `needed` pixels: all when they fit; otherwise those whose number (the label's leading
// integer, else the point's place) is a multiple of the smallest of 5, 10, 20, 50, 100, ... that
// leaves room, and always the last label, before which a multiple too close to it gives way.
std::vector<std::size_t> category_labels_to_draw(const std::vector<ChartPoint>& pts, double unit, double needed)
{
    std::vector<std::size_t> out;
    // The step is 1 when each label has its room, else the first of 5, 10, 20, 50, ... whose span
    // of step categories covers needed; e.g. unit 6 and needed 40: 5 gives 30, too little, 10
    // gives 60, so every tenth label. The 40 rounds bound the growth.
    long long step = 1;
    if (unit < needed) {
        // 5, 10, 20, 50, 100, 200, 500, ...
        step = 5;
        for (int k = 0; k < 40 && unit * static_cast<double>(step) < needed; ++k) {
            long long mantissa = step;
            while (mantissa % 10 == 0) mantissa /= 10;
            // A step whose leading digit is 2 goes to 5 times its power of ten (20 to 50); the
            // others double (5 to 10, 10 to 20, 50 to 100).
            step = mantissa == 2 ? step / 2 * 5 : step * 2;
        }
    }
    // last stays pts.size() when no point has a finite x; then nothing is chosen.
    std::size_t last = pts.size();
    for (std::size_t i = pts.size(); i-- > 0;)
        if (finite(pts[i].x)) {
            last = i;
            break;
        }
    // The last finite label is held back here and added after the pruning below, so it is always
    // in the result.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (!finite(pts[i].x)) continue;
        if (i == last) break;
        // A label is chosen by its own number when it has one, so '2005' is kept at step 5
        // whatever its place; a label without one uses its index. A negative number passes when it
        // divides evenly, as -10 does for step 5.
        const long long number = leading_integer(pts[i].label).value_or(static_cast<long long>(i));
        if (step == 1 || number % step == 0) out.push_back(i);
    }
    if (last < pts.size()) {
        while (!out.empty() && std::fabs(pts[last].x - pts[out.back()].x) * unit < needed) out.pop_back();
        out.push_back(last);
    }
    return out;
}

// Bars and areas: the base and top value of each point after the combination rules.
struct Extent {
    double base = 0;
    double top = 0;
};

// Result of stack_values: the value-axis extents of bars and areas, and each bar series' place
// among the bar series for the side-by-side slots. Series that are neither bars nor areas keep an
// empty extents vector, and layout_chart reads extents only for bars and areas.
struct StackInfo {
    std::vector<std::vector<Extent>> extents;  // per series, per point (bars and areas only)
    int bar_series_count = 0;
    std::vector<int> bar_index;  // per series: its place among the bar series, or -1
    // Taken from the first bar series; the bar combination of later bar series is not read.
    BarCombination bar_combination = mbNone;
};

// Applies the bar combination of the first bar series to every bar series, and the area
// combination of the first area series to every area series, in series order. Points with a
// non-finite value or x get the empty extent 0..0, which layout_chart hides for bars.
StackInfo stack_values(const Chart& chart)
{
    StackInfo info;
    const int n = chart.series_count();
    info.extents.resize(static_cast<std::size_t>(n));
    info.bar_index.assign(static_cast<std::size_t>(n), -1);
    bool bar_seen = false;
    bool area_seen = false;
    AreaCombination area_combination = maNone;
    for (int s = 0; s < n; ++s) {
        const Series& ser = chart.series(s);
        if (ser.is_bar()) {
            if (!bar_seen) info.bar_combination = ser.bar_combination();
            bar_seen = true;
            info.bar_index[static_cast<std::size_t>(s)] = info.bar_series_count++;
        } else if (ser.kind() == SeriesKind::Area && !area_seen) {
            area_combination = ser.area_combination();
            area_seen = true;
        }
    }
    // combine fills the extents of one group. The percent rule divides each value by the sum of
    // magnitudes at its x and scales by 100; stacking adds values at the same x in series order,
    // negative ones stepping back down: at x = 1, bar values 30 and -10 have total 40, become 75
    // and -25, and give extents 0..75 then 75..50.
    const auto combine = [&](bool bars, bool stacked, bool percent) {
        // Sum of |value| per x over the group (for the percent rule), then running sums.
        std::map<double, long double> totals;
        if (percent)
            for (int s = 0; s < n; ++s) {
                const Series& ser = chart.series(s);
                if ((bars ? ser.is_bar() : ser.kind() == SeriesKind::Area))
                    for (const ChartPoint& p : ser.points())
                        if (finite(p.value) && finite(p.x)) totals[p.x] += std::fabs(static_cast<long double>(p.value));
            }
        std::map<double, long double> running;
        for (int s = 0; s < n; ++s) {
            const Series& ser = chart.series(s);
            if (!(bars ? ser.is_bar() : ser.kind() == SeriesKind::Area)) continue;
            auto& ext = info.extents[static_cast<std::size_t>(s)];
            ext.resize(ser.points().size());
            for (std::size_t i = 0; i < ser.points().size(); ++i) {
                const ChartPoint& p = ser.points()[i];
                long double v = p.value;
                if (!finite(p.value) || !finite(p.x)) {
                    ext[i] = Extent{0, 0};
                    continue;
                }
                if (percent) {
                    const long double t = totals[p.x];
                    v = t > 0 ? v / t * 100 : 0;  // an all-zero column has height 0
                }
                if (stacked) {
                    // One running sum per x is shared by all series of the group, so the series
                    // order decides which part sits on top.
                    long double& r = running[p.x];
                    ext[i] = Extent{static_cast<double>(r), static_cast<double>(r + v)};
                    r += v;
                } else {
                    ext[i] = Extent{0, static_cast<double>(v)};
                }
            }
        }
    };
    // Bars and areas are combined separately, each with its own totals and running sums.
    combine(true, info.bar_combination == mbStacked || info.bar_combination == mbStacked100,
            info.bar_combination == mbStacked100);
    combine(false, area_combination == maStacked || area_combination == maStacked100,
            area_combination == maStacked100);
    return info;
}

// The depth band of each series: bars combined side by side or stacked share one band, as
// do stacked areas; every other series has its own. Returns band per series and band count.
std::vector<int> depth_bands(const Chart& chart, BarCombination bars, int& count)
{
    // Assigns depth bands in series order. With mbNone each bar series gets its own band, like
    // lines and points; an area combination other than maNone puts all area series into one band.
    // E.g. bar, bar, line with side-by-side bars gives bands 0, 0, 1 and count 2; with mbNone,
    // bands 0, 1, 2 and count 3.
    const int n = chart.series_count();
    std::vector<int> band(static_cast<std::size_t>(n), 0);
    int bar_band = -1;
    int area_band = -1;
    bool first_area = true;
    AreaCombination area_combination = maNone;
    count = 0;
    for (int s = 0; s < n; ++s) {
        const Series& ser = chart.series(s);
        if (ser.is_bar() && bars != mbNone) {
            if (bar_band < 0) bar_band = count++;
            band[static_cast<std::size_t>(s)] = bar_band;
        } else if (ser.kind() == SeriesKind::Area) {
            // As in stack_values, the first area series decides the combination for all area
            // series.
            if (first_area) area_combination = ser.area_combination();
            first_area = false;
            if (area_combination != maNone) {
                if (area_band < 0) area_band = count++;
                band[static_cast<std::size_t>(s)] = area_band;
            } else {
                band[static_cast<std::size_t>(s)] = count++;
            }
        } else {
            band[static_cast<std::size_t>(s)] = count++;
        }
    }
    // A chart without series still reports one band, so the depth can be divided by the count.
    if (count == 0) count = 1;
    return band;
}

double text_width(const QFontMetricsF& fm, const QString& s) { return fm.horizontalAdvance(s); }

}  // namespace

// Builds the whole layout. Each section narrows rest, the free rectangle, so the order of sections
// decides what gets room first and the plot takes what remains. The ranges are stored in l before
// any mapping because category_to_model and value_to_model read them, and the projection is
// complete before walls, series and labels are mapped.
ChartLayout layout_chart(const Chart& chart, QSizeF size)
{
    ChartLayout l;
    // A non-positive or non-finite size returns the default layout, before empty is cleared.
    if (!(size.width() > 0 && size.height() > 0) || !finite(size.width()) || !finite(size.height())) return l;
    l.empty = false;
    l.chart_rect = QRectF(QPointF(0, 0), size);
    const double cw = size.width();
    const double ch = size.height();

    // Bevels, then margins in percent of the chart's size.
    const Bevel& bevel = chart.bevel();
    // Each visible bevel, inner and outer, takes the clamped width once, so two bevels of width 3
    // take 6 pixels from every side.
    const double bw = std::clamp(bevel.width, 0, 1000) *
                      ((bevel.inner != BevelStyle::None ? 1 : 0) + (bevel.outer != BevelStyle::None ? 1 : 0));
    // Margins are percentages of the chart's size: a left margin of 5 on a 400-pixel chart is 20
    // pixels, plus the bevels.
    l.inner_rect = QRectF(QPointF(cw * chart.margin_left() / 100.0 + bw, ch * chart.margin_top() / 100.0 + bw),
                          QPointF(cw - cw * chart.margin_right() / 100.0 - bw,
                                  ch - ch * chart.margin_bottom() / 100.0 - bw));
    QRectF rest = l.inner_rect;

    // Title.
    {
        const QFontMetricsF fm(detail::device_font(chart.title_font(), kDefaultTitlePointSize));
        // A visible frame adds its clamped width plus 2 pixels around the title lines.
        const double frame = chart.title_frame_visible() ? std::clamp(chart.title_frame_width(), 0, 1000) + 2 : 0;
        double y = rest.top() + frame;
        double widest = 0;
        for (const QString& line : chart.title_lines()) {
            // Empty lines take no vertical room.
            if (line.isEmpty()) continue;
            const double w = text_width(fm, line);
            widest = std::max(widest, w);
            l.title_line_rects.push_back(QRectF(rest.center().x() - w / 2, y, w, fm.height()));
            y += fm.height();
        }
        if (!l.title_line_rects.empty()) {
            l.title_rect = QRectF(rest.center().x() - widest / 2 - frame, rest.top(), widest + 2 * frame,
                                  y - rest.top() + frame);
            // 4 pixels separate the title block from what follows.
            rest.setTop(l.title_rect.bottom() + 4);
        }
    }

    // Tick, category, legend and mark text all use the default label font, not one set on the
    // chart.
    const QFont label_font = detail::device_font(ChartFont{}, kDefaultLabelPointSize);
    const QFontMetricsF lfm(label_font);
    const auto value_text = [&chart](double t) {
        // With value_labels_magnitude set, ticks are labelled by their absolute values, so a tick
        // at -20 reads as 20 would.
        return detail::general_text(chart.value_labels_magnitude() ? std::fabs(t) : t);
    };

    // Legend at the right, one entry per series.
    if (chart.legend_visible() && chart.series_count() > 0) {
        // Rows are at least 12 pixels high. The legend is as wide as a swatch, 12 pixels of
        // padding and the widest title, and is centred vertically in rest, or top-aligned when
        // taller than rest.
        const double row = std::max(lfm.height(), 10.0) + 2;
        const double swatch_w = 14;
        double widest = 0;
        for (int s = 0; s < chart.series_count(); ++s) widest = std::max(widest, text_width(lfm, chart.series(s).title()));
        const double lw = swatch_w + 12 + widest;
        const double lh = row * chart.series_count() + 6;
        l.legend_rect = QRectF(rest.right() - lw, rest.top() + std::max(0.0, (rest.height() - lh) / 2), lw, lh);
        for (int s = 0; s < chart.series_count(); ++s) {
            const double y = l.legend_rect.top() + 3 + row * s;
            LegendEntry e;
            e.series = s;
            e.swatch = QRectF(l.legend_rect.left() + 4, y + (row - 8) / 2, swatch_w, 8);
            e.text_rect = QRectF(e.swatch.right() + 4, y, widest + 2, row);
            e.text = chart.series(s).title();
            e.colour = chart.series(s).colour();
            l.legend.push_back(e);
        }
        // 6 pixels of gap separate the rest of the chart from the legend.
        rest.setRight(l.legend_rect.left() - 6);
    }

    // Orientation and ranges.
    l.horizontal = chart.series_count() > 0 && chart.series(0).kind() == SeriesKind::HorizBar;
    // The stacked extents are needed before the ranges, since stacked bases and tops, not raw
    // values, set the value range of bars and areas.
    const StackInfo stack = stack_values(chart);
    bool any_bar = false;
    bool any_point = false;
    double cmin = 0, cmax = 0, vmin = 0, vmax = 0;
    bool vseen = false;
    // take_value skips non-finite values and seeds the range from the first finite one.
    const auto take_value = [&](double v) {
        if (!finite(v)) return;
        if (!vseen) vmin = vmax = v;
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
        vseen = true;
    };
    for (int s = 0; s < chart.series_count(); ++s) {
        const Series& ser = chart.series(s);
        const auto& ext = stack.extents[static_cast<std::size_t>(s)];
        const bool combined = ser.is_bar() || ser.kind() == SeriesKind::Area;
        // Bars and areas always bring 0 into the range, so their base line is on the axis.
        if (combined && ser.count() > 0) take_value(0);
        for (std::size_t i = 0; i < ser.points().size(); ++i) {
            const ChartPoint& p = ser.points()[i];
            if (!finite(p.x)) continue;
            if (!any_point) cmin = cmax = p.x;
            cmin = std::min(cmin, p.x);
            cmax = std::max(cmax, p.x);
            any_point = true;
            if (combined) {
                take_value(ext[i].base);
                take_value(ext[i].top);
            } else {
                take_value(p.value);
            }
        }
        if (ser.is_bar() && ser.count() > 0) any_bar = true;
    }
    // With no finite x the category range is 0..1. Bars add half a category at each end so the
    // outer bars' slots fit: points at 0..4 give -0.5..4.5. A single x without bars is widened the
    // same way, since a zero span would map everything to 0.
    if (!any_point) {
        cmin = 0;
        cmax = 1;
    } else if (any_bar) {
        cmin -= 0.5;
        cmax += 0.5;
    } else if (cmin == cmax) {
        cmin -= 0.5;
        cmax += 0.5;
    }
    l.category_min = cmin;
    l.category_max = cmax;
    if (!vseen) {
        vmin = 0;
        vmax = 1;
    }
    // A manual axis skips widening but still goes through value_ticks, so its bounds are rounded
    // outward to whole steps: 0..7 with target 5 has step 2 and becomes 0..8.
    if (!chart.value_axis_automatic()) {
        vmin = chart.value_axis_min();
        vmax = chart.value_axis_max();
    } else {
        widen_value_range(vmin, vmax);
    }
    {
        const double axis_len = l.horizontal ? rest.width() : rest.height();
        // About one interval per 50 pixels, between 2 and 10: a 300-pixel axis asks for 6.
        int target = std::clamp(static_cast<int>(axis_len / 50), 2, 10);
        ValueTicks ticks = value_ticks(vmin, vmax, target);
        // Along a horizontal value axis the labels must also fit side by side: fewer ticks
        // while the widest label would not fit between two of them (the plot ends up somewhat
        // shorter than this first estimate of its length, hence the allowance).
        while (l.horizontal && target > 1 && ticks.ticks.size() > 1) {
            double widest = 0;
            for (double t : ticks.ticks)
                widest = std::max(widest, text_width(lfm, value_text(t)));
            // E.g. a 400-pixel axis with 11 ticks gives 280 / 10 = 28 pixels per interval; a
            // 30-pixel widest label needs 38, so the target drops by one and the ticks are
            // recomputed.
            if (axis_len * 0.7 / static_cast<double>(ticks.ticks.size() - 1) >= widest + 8) break;
            ticks = value_ticks(vmin, vmax, --target);
        }
        l.value_min = ticks.min;
        l.value_max = ticks.max;
        l.value_ticks = ticks.ticks;
    }

    // Room for the axis titles and labels.
    const QFontMetricsF bfm(detail::device_font(chart.bottom_axis_font(), kDefaultAxisTitlePointSize));
    const QFontMetricsF afm(detail::device_font(chart.left_axis_font(), kDefaultAxisTitlePointSize));
    if (!chart.bottom_axis_title().isEmpty()) {
        const double h = bfm.height();
        const double w = text_width(bfm, chart.bottom_axis_title());
        // The bottom axis title sits at the bottom of rest, centred, and rest is raised by its
        // height plus 2.
        l.bottom_axis_title_rect = QRectF(rest.center().x() - w / 2, rest.bottom() - h, w, h);
        rest.setBottom(rest.bottom() - h - 2);
    }
    if (!chart.left_axis_title().isEmpty()) {
        const double h = afm.height();
        const double w = text_width(afm, chart.left_axis_title());
        // The left title's box is as wide as the font is high and as tall as the text is wide, the
        // shape of text set sideways, centred vertically on rest.
        l.left_axis_title_rect = QRectF(rest.left(), rest.center().y() - w / 2, h, w);
        rest.setLeft(rest.left() + h + 2);
    }
    // Category labels: the point labels of the first series with points when it has any,
    // else numbers.
    const Series* cat_series = nullptr;
    for (int s = 0; s < chart.series_count(); ++s)
        if (chart.series(s).count() > 0) {
            cat_series = &chart.series(s);
            break;
        }
    // Labels are used only when that series has them; otherwise categories are labelled with
    // numbers from their x values.
    const bool use_labels = cat_series && cat_series->has_labels();
    std::vector<double> value_texts_w;
    double value_label_extent = 0;  // width (vertical value axis) of the widest tick text
    for (double t : l.value_ticks) value_label_extent = std::max(value_label_extent, text_width(lfm, value_text(t)));
    double category_label_extent = 0;
    // The left edge holds category labels for horizontal bars and value labels otherwise; only the
    // first 2000 labels are measured, bounding the cost on long series.
    if (l.horizontal) {
        if (use_labels) {
            const auto& pts = cat_series->points();
            const std::size_t n = std::min<std::size_t>(pts.size(), 2000);
            for (std::size_t i = 0; i < n; ++i) category_label_extent = std::max(category_label_extent, text_width(lfm, pts[i].label));
        } else {
            category_label_extent = std::max(text_width(lfm, detail::general_text(cmin)), text_width(lfm, detail::general_text(cmax)));
        }
        rest.setLeft(rest.left() + category_label_extent + 4);
    } else {
        rest.setLeft(rest.left() + value_label_extent + 4);
    }
    // One label row is reserved at the bottom either way: category labels under vertical charts,
    // value labels under horizontal ones.
    rest.setBottom(rest.bottom() - lfm.height() - 4);
    if (chart.view3d()) {
        // Room for the slabs of thick left and bottom walls, up to a quarter of the plot.
        const double ls = std::clamp<double>(chart.wall(WallKind::Left).size, 0, std::max(0.0, rest.width() / 4));
        const double bs = std::clamp<double>(chart.wall(WallKind::Bottom).size, 0, std::max(0.0, rest.height() / 4));
        rest.setLeft(rest.left() + ls);
        rest.setBottom(rest.bottom() - bs);
    }
    // Keep the right-most bottom label inside.
    rest.setRight(rest.right() - 4);
    // The plot rectangle is what remains; on a small, crowded chart it can have zero or negative
    // size, which is why pw and ph below are clamped to 0.
    l.plot_rect = rest;

    // The 3-D box and its projection.
    l.three_d = chart.view3d();
    const double pw = std::max(0.0, rest.width());
    const double ph = std::max(0.0, rest.height());
    Projection& pr = l.projection;
    // The flat projection puts model (0,0) at the plot's bottom-left with v growing upward, as
    // screen y grows downward; w has no effect and the depth is 0.
    if (!l.three_d) {
        l.depth = 0;
        l.model_width = pw;
        l.model_height = ph;
        pr.origin = QPointF(rest.left(), rest.top() + ph);
        pr.eu = QPointF(1, 0);
        pr.ev = QPointF(0, -1);
        pr.ew = QPointF(0, 0);
    } else {
        const View3DOptions& v = chart.view3d_options();
        const int pct = std::clamp(v.chart3d_percent, kMin3DPercent, kMax3DPercent);
        // The depth is chart3d_percent of half the smaller plot side: a 600 by 400 plot at 50%
        // gives 100 pixels.
        l.depth = std::min(pw, ph) * pct / 200.0;
        // The oblique view shifts each unit of depth one pixel right and one up, so the front face
        // shrinks by the depth in both directions to keep the back face inside the plot.
        if (v.orthogonal) {
            l.model_width = std::max(0.0, pw - l.depth);
            l.model_height = std::max(0.0, ph - l.depth);
            pr.origin = QPointF(rest.left(), rest.top() + ph);
            pr.eu = QPointF(1, 0);
            pr.ev = QPointF(0, -1);
            pr.ew = QPointF(1, -1);
        } else {
            l.model_width = pw;
            l.model_height = ph;
            // Rotation and elevation are in degrees; subtracting 360 leaves their sines and
            // cosines unchanged.
            const double a = (v.rotation - 360) * M_PI / 180.0;
            const double b = (v.elevation - 360) * M_PI / 180.0;
            pr.eu = QPointF(std::cos(a), std::sin(a) * std::sin(b));
            pr.ev = QPointF(0, -std::cos(b));
            pr.ew = QPointF(-std::sin(a), std::cos(a) * std::sin(b));
            // Fit the projected box into the plot rectangle.
            pr.origin = QPointF(0, 0);
            // With the origin at 0 and unit scale, the bounds of the eight box corners give the
            // projected extent; s is then the largest scale that fits both the plot's width and
            // height, and the origin centres the scaled extent on the plot.
            double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            bool first = true;
            for (int c = 0; c < 8; ++c) {
                const QPointF q = pr.map(c & 1 ? l.model_width : 0, c & 2 ? l.model_height : 0, c & 4 ? l.depth : 0);
                if (first) {
                    x0 = x1 = q.x();
                    y0 = y1 = q.y();
                    first = false;
                }
                x0 = std::min(x0, q.x());
                x1 = std::max(x1, q.x());
                y0 = std::min(y0, q.y());
                y1 = std::max(y1, q.y());
            }
            double s = 0;
            // An extent flatter than 1e-9 along one screen axis is ignored, and when neither axis
            // gives a usable finite scale, s stays 1.
            if (x1 - x0 > 1e-9) s = pw / (x1 - x0);
            if (y1 - y0 > 1e-9) s = s > 0 ? std::min(s, ph / (y1 - y0)) : ph / (y1 - y0);
            if (!(s > 0) || !finite(s)) s = 1;
            pr.eu *= s;
            pr.ev *= s;
            pr.ew *= s;
            pr.origin = rest.center() - QPointF((x0 + x1) / 2, (y0 + y1) / 2) * s;
        }
        // Zoom about the plot's centre, then the offsets.
        const double z = std::max(1, v.zoom) / 100.0;
        const QPointF c = rest.center();
        pr.origin = c + (pr.origin - c) * z + QPointF(v.horiz_offset, v.vert_offset);
        pr.eu *= z;
        pr.ev *= z;
        pr.ew *= z;
    }
    // Computed once from the final projection; used for face culling and the nearness values
    // below.
    const Vec3 view = detail::view_direction(pr);
    {
        // front_rect bounds the front face at w = 0, which in a flat chart with a non-empty plot
        // is the plot rectangle itself.
        const QPolygonF front{{pr.map(0, 0, 0), pr.map(l.model_width, 0, 0), pr.map(l.model_width, l.model_height, 0),
                               pr.map(0, l.model_height, 0)}};
        l.front_rect = front.boundingRect();
    }

    // Walls.
    const auto wall_geometry = [&](WallKind kind, BoxBounds slab, BoxBounds plane) {
        // A wall with a positive size becomes the visible faces of its slab; otherwise one flat
        // quad over its plane.
        WallGeometry g;
        const Wall& w = chart.wall(kind);
        g.colour = w.colour;
        g.clear = w.clear;
        if (w.size > 0)
            g.faces = detail::box_faces(pr, view, slab);
        else
            g.faces.push_back(QPolygonF{{pr.map(plane.u0, plane.v0, plane.w0), pr.map(plane.u1, plane.v0, plane.w0),
                                         pr.map(plane.u1, plane.v1, plane.w1), pr.map(plane.u0, plane.v1, plane.w1)}});
        return g;
    };
    // W, H and D are the model box's width, height and depth.
    const double W = l.model_width, H = l.model_height, D = l.depth;
    if (l.three_d) {
        // Slab thicknesses are capped at kMaxThickness, so a very large size still yields bounded
        // geometry.
        const double ls = std::min<double>(chart.wall(WallKind::Left).size, kMaxThickness);
        const double bs = std::min<double>(chart.wall(WallKind::Bottom).size, kMaxThickness);
        const double ks = std::min<double>(chart.wall(WallKind::Back).size, kMaxThickness);
        // The back wall's slab lies behind the box, from D to D + ks.
        l.back_wall = wall_geometry(WallKind::Back, BoxBounds{0, W, 0, H, D, D + ks}, BoxBounds{0, W, 0, H, D, D});
        {
            // The left wall's plane runs from front to back at u = 0.
            WallGeometry g;
            // The left slab extends outside the box to negative u, and the bottom slab below it to
            // negative v, so neither covers the plot.
            const Wall& w = chart.wall(WallKind::Left);
            g.colour = w.colour;
            g.clear = w.clear;
            if (w.size > 0)
                g.faces = detail::box_faces(pr, view, BoxBounds{-ls, 0, 0, H, 0, D});
            else
                g.faces.push_back(QPolygonF{{pr.map(0, 0, 0), pr.map(0, H, 0), pr.map(0, H, D), pr.map(0, 0, D)}});
            l.left_wall = g;
        }
        {
            WallGeometry g;
            const Wall& w = chart.wall(WallKind::Bottom);
            g.colour = w.colour;
            g.clear = w.clear;
            if (w.size > 0)
                g.faces = detail::box_faces(pr, view, BoxBounds{0, W, -bs, 0, 0, D});
            else
                g.faces.push_back(QPolygonF{{pr.map(0, 0, 0), pr.map(W, 0, 0), pr.map(W, 0, D), pr.map(0, 0, D)}});
            l.bottom_wall = g;
        }
    } else {
        l.back_wall.colour = chart.wall(WallKind::Back).colour;
        l.back_wall.clear = chart.wall(WallKind::Back).clear;
        // A flat chart gets only a back wall, the front rectangle; the left and bottom walls are
        // not filled in.
        l.back_wall.faces.push_back(QPolygonF(l.front_rect));
    }

    // Series.
    int band_count = 1;
    const std::vector<int> bands = depth_bands(chart, stack.bar_combination, band_count);
    // Each band is an equal share of the depth; flat charts have D = 0, so all bands sit at w = 0.
    const double band_depth = D / band_count;
    const double cat_unit = l.category_to_model(cmin + 1) - l.category_to_model(cmin);
    for (int s = 0; s < chart.series_count(); ++s) {
        const Series& ser = chart.series(s);
        SeriesGeometry g;
        g.series = s;
        g.band_front = band_depth * bands[static_cast<std::size_t>(s)];
        g.band_back = g.band_front + band_depth;
        // nearness is the band's centre point, (W/2, H/2, mid-band), projected onto the view
        // direction; a larger value lies further toward the viewer.
        g.nearness = (W * view.u + H * view.v + (g.band_front + g.band_back) * view.w) / 2;
        const auto& pts = ser.points();
        const auto& ext = stack.extents[static_cast<std::size_t>(s)];
        // map_uv places a point by category and value, swapping u and v for horizontal bars so
        // that the value runs across.
        const auto map_uv = [&](double x, double value, double w) {
            const double c = l.category_to_model(x);
            const double v = l.value_to_model(value);
            return l.horizontal ? pr.map(v, c, w) : pr.map(c, v, w);
        };
        if (ser.is_bar()) {
            const int bi = stack.bar_index[static_cast<std::size_t>(s)];
            // Bars fill kSlot of a category around their x. Side by side, the slot is split
            // evenly: with two bar series each gets 0.4, the first -0.4..0 and the second 0..0.4;
            // other combinations share the whole -0.4..0.4.
            double lo = -kSlot / 2, hi = kSlot / 2;
            if (stack.bar_combination == mbSide && stack.bar_series_count > 0) {
                const double part = kSlot / stack.bar_series_count;
                lo = -kSlot / 2 + part * bi;
                hi = lo + part;
            }
            // The front face stands at the front of the band, so that in the front band it
            // meets the value axis at the bar's value; the box stops short of the back wall.
            const double w0 = g.band_front;
            const double w1 = g.band_back - band_depth * 0.2;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                BarGeometry b;
                b.point = static_cast<int>(i);
                b.colour = ser.drawn_colour(static_cast<int>(i));
                // A hidden entry is still pushed, so bars[i] stays aligned with point i: a
                // non-finite x, or a zero-height extent such as the 0..0 given to a non-finite
                // value.
                if (!finite(pts[i].x) || ext[i].base == ext[i].top) {
                    b.hidden = true;
                    g.bars.push_back(b);
                    continue;
                }
                const double c0 = l.category_to_model(pts[i].x + lo);
                const double c1 = l.category_to_model(pts[i].x + hi);
                // The swap orders the model coordinates, so a bar whose top lies below its base,
                // as with negative values, still yields v0 not above v1.
                double v0 = l.value_to_model(ext[i].base);
                double v1 = l.value_to_model(ext[i].top);
                if (v0 > v1) std::swap(v0, v1);
                const BoxBounds box = l.horizontal ? BoxBounds{v0, v1, c0, c1, w0, w1} : BoxBounds{c0, c1, v0, v1, w0, w1};
                const QPolygonF front{{pr.map(box.u0, box.v0, box.w0), pr.map(box.u1, box.v0, box.w0),
                                       pr.map(box.u1, box.v1, box.w0), pr.map(box.u0, box.v1, box.w0)}};
                b.front = front.boundingRect();
                // Bars whose front is thinner than kOutlinedBarThickness across the category axis
                // are flagged as not outlined.
                b.outlined = (l.horizontal ? b.front.height() : b.front.width()) >= kOutlinedBarThickness;
                // The box centre projected onto the view direction, as for the series.
                b.nearness = ((box.u0 + box.u1) * view.u + (box.v0 + box.v1) * view.v + (box.w0 + box.w1) * view.w) / 2;
                if (l.three_d) {
                    b.faces = detail::box_faces(pr, view, box);
                } else {
                    b.faces.push_back(front);
                }
                g.bars.push_back(b);
                if (ser.marks_visible()) {
                    MarkGeometry m;
                    const ChartPoint& p = pts[i];
                    m.text = p.label.isEmpty() ? detail::general_text(p.value) : p.label;
                    // The mark anchor sits at the bar's end away from its base: v1 when the top is
                    // above the base, v0 when the stack falls below it, on the front face in 3-D.
                    const double wmid = l.three_d ? w0 : 0;
                    const bool neg = ext[i].top < ext[i].base;
                    m.anchor = l.horizontal ? pr.map(neg ? v0 : v1, (c0 + c1) / 2, wmid) : pr.map((c0 + c1) / 2, neg ? v0 : v1, wmid);
                    g.marks.push_back(m);
                }
            }
        } else {
            // Point series sit in the middle of their band; lines and areas at its front.
            const double w = ser.kind() == SeriesKind::Point ? (g.band_front + g.band_back) / 2 : g.band_front;
            const bool area = ser.kind() == SeriesKind::Area;
            g.positions.reserve(pts.size());
            g.valid.reserve(pts.size());
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const ChartPoint& p = pts[i];
                const bool ok = finite(p.x) && finite(p.value);
                g.valid.push_back(ok);
                // An invalid point's position is (0,0) and carries no meaning, so valid[i] has to
                // be checked before positions[i] is used.
                g.positions.push_back(ok ? map_uv(p.x, area ? ext[i].top : p.value, w) : QPointF(0, 0));
            }
            // Areas use the stacked top for their line, and each pair of consecutive valid points
            // gives one quad down to their stacked bases, so an invalid point breaks the area.
            if (area)
                for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                    if (!g.valid[i] || !g.valid[i + 1]) continue;
                    g.area_polygons.push_back(QPolygonF{{map_uv(pts[i].x, ext[i].base, w), g.positions[i],
                                                         g.positions[i + 1], map_uv(pts[i + 1].x, ext[i + 1].base, w)}});
                }
            const bool markers = ser.kind() == SeriesKind::Point || (ser.kind() == SeriesKind::Line && ser.pointer_visible());
            // A valid point with no valid neighbour belongs to no line segment, so lines without
            // markers record its index in lone_points.
            if (!markers && !area)
                for (std::size_t i = 0; i < pts.size(); ++i)
                    if (g.valid[i] && (i == 0 || !g.valid[i - 1]) && (i + 1 == pts.size() || !g.valid[i + 1]))
                        g.lone_points.push_back(i);
            if (markers) {
                // Marker half-sizes are capped at the smaller of kMaxThickness and the chart's
                // perimeter, 2 * (cw + ch).
                const double limit = std::min(kMaxThickness, 2 * (cw + ch));
                g.marker_half_width = std::min<double>(ser.pointer_width(), limit);
                g.marker_half_height = std::min<double>(ser.pointer_height(), limit);
            }
            if (ser.marks_visible())
                for (std::size_t i = 0; i < pts.size(); ++i) {
                    if (!g.valid[i]) continue;
                    MarkGeometry m;
                    m.text = pts[i].label.isEmpty() ? detail::general_text(pts[i].value) : pts[i].label;
                    // Marks stand above the marker's top edge.
                    m.anchor = g.positions[i] - QPointF(0, g.marker_half_height);
                    g.marks.push_back(m);
                }
        }
        // Each mark's box is its text width plus 6 by the label height plus 2, centred on the
        // anchor with its bottom 4 pixels above it.
        for (MarkGeometry& m : g.marks) {
            const double tw = text_width(lfm, m.text) + 6;
            const double th = lfm.height() + 2;
            m.box = QRectF(m.anchor.x() - tw / 2, m.anchor.y() - th - 4, tw, th);
        }
        l.series.push_back(std::move(g));
    }
    (void)cat_unit;

    // Axis labels: categories along the bottom (the left for horizontal bars), values along
    // the other axis. Labels that would overlap the previous one are skipped.
    const double lh = lfm.height();
    // In 3-D the labels stand clear of the left and bottom walls' slabs.
    const double left_slab = l.three_d ? std::clamp<double>(chart.wall(WallKind::Left).size, 0, kMaxThickness) : 0;
    // In 3-D, axis labels attach to the outer faces of the left and bottom slabs; flat charts use
    // 0.
    const double bottom_slab = l.three_d ? std::clamp<double>(chart.wall(WallKind::Bottom).size, 0, kMaxThickness) : 0;
    // category_anchor and value_anchor give the point on an axis line, at the front (w = 0), where
    // a label attaches.
    const auto category_anchor = [&](double x) {
        const double c = l.category_to_model(x);
        return l.horizontal ? pr.map(-left_slab, c, 0) : pr.map(c, -bottom_slab, 0);
    };
    const auto value_anchor = [&](double v) {
        const double m = l.value_to_model(v);
        return l.horizontal ? pr.map(m, -bottom_slab, 0) : pr.map(-left_slab, m, 0);
    };
    // place appends a label unless it would overlap the previous label kept, tracked in last_edge.
    // Left-side labels are right-aligned 4 pixels left of the anchor and centred on it; since they
    // run upward, last_edge is the previous label's top and a new label must end at least 1 pixel
    // above it. Bottom labels are centred 3 pixels below the anchor and must start at least 2
    // pixels right of the previous one's right edge.
    const auto place = [&](std::vector<AxisLabel>& out, QPointF a, const QString& text, bool on_left, double& last_edge) {
        if (on_left) {
            // Categories run upwards: keep a label only when it clears the one below.
            if (!out.empty() && a.y() + lh / 2 > last_edge - 1) return;
            const double w = text_width(lfm, text);
            out.push_back(AxisLabel{QRectF(a.x() - 4 - w, a.y() - lh / 2, w, lh), text});
            last_edge = a.y() - lh / 2;
        } else {
            if (!out.empty() && a.x() < last_edge + 2) return;  // quick test before measuring
            const double w = text_width(lfm, text);
            if (!out.empty() && a.x() - w / 2 < last_edge + 2) return;
            out.push_back(AxisLabel{QRectF(a.x() - w / 2, a.y() + 3, w, lh), text});
            last_edge = a.x() + w / 2;
        }
    };
    {
        // edge starts at 0 but is not tested for the first label, which is always kept.
        double edge = 0;
        if (use_labels) {
            const auto& pts = cat_series->points();
            // The room a label needs along the axis, from the widest of the first labels and the
            // last (years and ages grow in width only at their end).
            double needed = lh + 1;
            // Across the bottom a label needs its width plus 4; up the left side only its height
            // plus 1.
            if (!l.horizontal) {
                double widest = 0;
                const std::size_t n = std::min<std::size_t>(pts.size(), 2000);
                for (std::size_t i = 0; i < n; ++i) widest = std::max(widest, text_width(lfm, pts[i].label));
                if (!pts.empty()) widest = std::max(widest, text_width(lfm, pts.back().label));
                needed = widest + 4;
            }
            // unit is the screen distance between neighbouring categories along the axis, measured
            // from anchors so that projection and zoom are included.
            const QPointF d = category_anchor(cmin + 1) - category_anchor(cmin);
            const double unit = l.horizontal ? std::fabs(d.y()) : std::fabs(d.x());
            for (std::size_t i : category_labels_to_draw(pts, unit, needed))
                place(l.category_labels, category_anchor(pts[i].x), pts[i].label, l.horizontal, edge);
        } else if (any_point) {
            const double axis_len = l.horizontal ? l.model_height : l.model_width;
            const int target = std::clamp(static_cast<int>(axis_len / 60), 1, 20);
            // E.g. bars at 0..9 give the range -0.5..9.5; on 480 pixels the target is 8, span 10
            // gives step 2, k0 = ceil(-0.25) = 0, and labels 0, 2, 4, 6, 8 are placed, 10 lying
            // past 9.5.
            long double step = nice_step(static_cast<long double>(cmax) - cmin, target);
            // A step below 1 is raised to 1, so only whole categories are labelled.
            if (step < 1) step = 1;
            const long double k0 = std::ceil(cmin / step);
            for (int k = 0; k <= 200; ++k) {
                const long double t = (k0 + k) * step;
                if (t > cmax) break;
                place(l.category_labels, category_anchor(static_cast<double>(t)), detail::general_text(static_cast<double>(t)),
                      l.horizontal, edge);
            }
        }
    }
    {
        // Value labels follow the ticks bottom to top: up the left side for vertical charts,
        // across the bottom for horizontal ones.
        double edge = 0;
        for (double t : l.value_ticks)
            place(l.value_labels, value_anchor(t), value_text(t), !l.horizontal, edge);
    }
    return l;
}

}  // namespace vantelo::chart
