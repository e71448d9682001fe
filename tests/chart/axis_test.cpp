// The value axis draws changes in proportion to the values and labels every tick; category
// labels thin to round numbers and keep the last; a lone point shows; 3-D bars meet the axis at
// their values; thin bars have no outline; printed text keeps its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/chart/chart.h"
#include "platform/chart/chart_layout.h"
#include "platform/chart/chart_output.h"

using namespace vantelo::chart;

namespace {

const QSizeF kWindow(498, 362);  // the chart window's own size
const QSizeF kSize(600, 400);

// A line of values labelled with the years from `first_year`.
Chart& year_line(Chart& c, const std::vector<double>& values, int first_year = 2001)
{
    c.set_view3d(false);
    c.set_legend_visible(false);
    Series& s = c.add_series(SeriesKind::Line);
    for (std::size_t i = 0; i < values.size(); ++i) s.add(values[i], QString::number(first_year + static_cast<int>(i)));
    return c;
}

std::vector<double> ramp(double from, double to, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(from + (to - from) * i / (n - 1));
    return v;
}

// The share of the plot's height that the values take.
double drawn_share(const ChartLayout& l, double lo, double hi)
{
    return (l.value_to_model(hi) - l.value_to_model(lo)) / l.model_height;
}

}  // namespace

TEST(ValueAxis, ChangeIsDrawnInProportionToTheValues)
{
    struct Case {
        const char* what;
        double lo, hi;
        double most, least;  // bounds of the share of the plot's height the values take
    };
    const Case cases[] = {
        // spreads under 0.01 % of the level: at most a fifth of the height
        {"0--14岁人口比重 of the stable sample", 0.145602, 0.145607, 0.2, 0},
        {"出生率 of the stable sample", 0.0091284, 0.0091287, 0.2, 0},
        {"a population of a million moving by 50", 1e6, 1e6 + 50, 0.2, 0},
        {"negative and near-constant", -2.00001, -2.0, 0.2, 0},
        // real trends keep filling the plot
        {"a population growing by a fifth", 100, 120, 1, 0.5},
        {"a share falling from 0.30 to 0.18", 0.18, 0.30, 1, 0.5},
        {"a rate crossing zero", -0.002, 0.004, 1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chart chart;
        year_line(chart, ramp(c.lo, c.hi, 50));
        const ChartLayout l = layout_chart(chart, kWindow);
        EXPECT_LE(l.value_min, c.lo);
        EXPECT_GE(l.value_max, c.hi);
        const double share = drawn_share(l, c.lo, c.hi);
        EXPECT_LE(share, c.most);
        EXPECT_GE(share, c.least);
        // positive values are not drawn against negative axis values, nor negative ones above 0
        if (c.lo >= 0) EXPECT_GE(l.value_min, 0);
        if (c.hi <= 0) EXPECT_LE(l.value_max, 0);
    }
}

TEST(ValueAxis, AllZeroSeriesIsDrawnOnZeroToOne)
{
    for (SeriesKind kind : {SeriesKind::Line, SeriesKind::Bar}) {
        Chart chart;
        Series& s = chart.add_series(kind);
        for (int i = 0; i < 5; ++i) s.add(0, QString::number(2001 + i));
        const ChartLayout l = layout_chart(chart, kWindow);
        EXPECT_EQ(l.value_min, 0);
        EXPECT_EQ(l.value_max, 1);
        EXPECT_EQ(l.value_ticks.front(), 0);
    }
}

TEST(ValueAxis, EveryTickHasItsLabelTheLowestToo)
{
    const std::pair<double, double> ranges[] = {{0.7, 2.1},         {0.145602, 0.145607}, {-3.3, 7.9},
                                                {1e-9, 3e-9},       {0.0091284, 0.0091287}, {164684, 166362},
                                                {0.3, 0.9},         {-0.04, 0.04}};
    for (auto [lo, hi] : ranges) {
        SCOPED_TRACE(std::to_string(lo) + ".." + std::to_string(hi));
        Chart chart;
        year_line(chart, ramp(lo, hi, 10));
        const ChartLayout l = layout_chart(chart, kWindow);
        ASSERT_GE(l.value_ticks.size(), 2u);
        EXPECT_EQ(l.value_ticks.front(), l.value_min);
        EXPECT_EQ(l.value_ticks.back(), l.value_max);
        ASSERT_EQ(l.value_labels.size(), l.value_ticks.size());
        // the lowest label stands at the bottom of the axis
        const double bottom = l.projection.map(0, l.value_to_model(l.value_min), 0).y();
        EXPECT_NEAR(l.value_labels.front().rect.center().y(), bottom, 1);
        for (std::size_t i = 1; i < l.value_labels.size(); ++i)
            EXPECT_FALSE(l.value_labels[i].rect.intersects(l.value_labels[i - 1].rect));
    }
}

TEST(ValueAxis, MagnitudeLabelsReadOutwardsOnBothSides)
{
    Chart chart;
    chart.set_view3d(false);
    Series& male = chart.add_series(SeriesKind::HorizBar);
    Series& female = chart.add_series(SeriesKind::HorizBar);
    male.set_bar_combination(mbNone);
    male.add(-0.04, "0");
    female.add(0.04, "0");
    chart.set_value_axis_range(-0.04, 0.04);
    ChartLayout l = layout_chart(chart, kWindow);
    ASSERT_GE(l.value_labels.size(), 3u);
    EXPECT_EQ(l.value_labels.front().text, "-0.04");
    chart.set_value_labels_magnitude(true);
    l = layout_chart(chart, kWindow);
    ASSERT_EQ(l.value_labels.size(), l.value_ticks.size());
    EXPECT_EQ(l.value_labels.front().text, "0.04");
    EXPECT_EQ(l.value_labels.back().text, "0.04");
    for (const AxisLabel& a : l.value_labels) EXPECT_FALSE(a.text.startsWith('-')) << a.text.toStdString();
    EXPECT_TRUE(std::any_of(l.value_labels.begin(), l.value_labels.end(), [](const AxisLabel& a) { return a.text == "0"; }));
    // the bars keep their sides
    EXPECT_LT(l.series[0].bars[0].front.right(), l.series[1].bars[0].front.left() + 1);
}

TEST(LinePoints, ALonePointIsAMarkerInItsColour)
{
    Chart chart;
    year_line(chart, {166362.0});
    chart.series(0).set_point_colour(0, QColor(255, 0, 0));
    const ChartLayout l = layout_chart(chart, kWindow);
    ASSERT_EQ(l.series[0].lone_points, std::vector<std::size_t>{0});
    // a value v alone is drawn on v - v/10 .. v + v/10 (widened to whole steps)
    EXPECT_GE(l.value_min, 166362.0 * 0.9 - 20000);
    EXPECT_LE(l.value_min, 166362.0 * 0.9);
    const QImage img = render_chart(chart, kWindow.toSize());
    const QPoint c = l.series[0].positions[0].toPoint();
    EXPECT_EQ(QColor(img.pixel(c)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(c + QPoint(1, 1))), QColor(255, 0, 0));

    // points between gaps are lone too; points of a segment are not
    Series& s = chart.series(0);
    s.add(1);
    s.add(NAN);
    s.add(2);
    s.add(NAN);
    s.add(3);
    s.add(4);
    EXPECT_EQ(layout_chart(chart, kWindow).series[0].lone_points, (std::vector<std::size_t>{3}));
}

TEST(CategoryLabels, ThinnedToRoundYearsKeepingTheLast)
{
    struct Case {
        int years;
        QSizeF size;
        const char* last;
    };
    for (const Case& c : {Case{50, kWindow, "2050"}, Case{49, kWindow, "2049"}, Case{50, QSizeF(1280, 900), "2050"},
                          Case{10, kWindow, "2010"}}) {
        SCOPED_TRACE(c.years);
        Chart chart;
        year_line(chart, ramp(1, 2, c.years));
        const ChartLayout l = layout_chart(chart, c.size);
        ASSERT_GE(l.category_labels.size(), 3u);
        EXPECT_EQ(l.category_labels.back().text, c.last);
        const bool all = l.category_labels.size() == static_cast<std::size_t>(c.years);
        for (std::size_t i = 0; i + 1 < l.category_labels.size(); ++i) {
            if (!all) EXPECT_EQ(l.category_labels[i].text.toInt() % 5, 0) << l.category_labels[i].text.toStdString();
            EXPECT_FALSE(l.category_labels[i].rect.intersects(l.category_labels[i + 1].rect));
        }
    }
    // Ten years fit in the chart window: every year is labelled.
    Chart ten;
    year_line(ten, ramp(1, 2, 10));
    EXPECT_EQ(layout_chart(ten, kWindow).category_labels.size(), 10u);
}

TEST(CategoryLabels, PyramidAgesThinToRoundAgesAndTheOpenLast)
{
    Chart chart;
    chart.set_view3d(false);
    Series& m = chart.add_series(SeriesKind::HorizBar);
    for (int x = 0; x < 81; ++x) m.add(-0.01, x == 80 ? QString("80+") : QString::number(x));
    const ChartLayout l = layout_chart(chart, kWindow);
    ASSERT_GE(l.category_labels.size(), 5u);
    EXPECT_EQ(l.category_labels.front().text, "0");
    EXPECT_EQ(l.category_labels.back().text, "80+");
    for (std::size_t i = 0; i + 1 < l.category_labels.size(); ++i) {
        EXPECT_EQ(l.category_labels[i].text.toInt() % 5, 0);
        EXPECT_FALSE(l.category_labels[i].rect.intersects(l.category_labels[i + 1].rect));
    }
}

TEST(Bars, ThreeDFrontFaceMeetsTheAxisAtItsValue)
{
    for (bool orthogonal : {true, false})
        for (int depth : {15, 61}) {
            SCOPED_TRACE(std::to_string(orthogonal) + "/" + std::to_string(depth));
            Chart chart;
            chart.set_orthogonal(orthogonal);
            chart.set_rotation(331);
            chart.set_elevation(353);
            chart.set_chart3d_percent(depth);
            Series& s = chart.add_series(SeriesKind::Bar);
            s.add(3);
            s.add(5);
            const ChartLayout l = layout_chart(chart, kWindow);
            // the front face's top edge at value 5 lies where the axis has 5
            const BarGeometry& b = l.series[0].bars[1];
            const QPolygonF& front = b.faces.back();
            const QPointF axis5 = l.projection.map(0, l.value_to_model(5), 0);
            const QPointF top_left = l.projection.map(l.category_to_model(1 - 0.4), l.value_to_model(5), 0);
            EXPECT_TRUE(std::any_of(front.begin(), front.end(), [&](QPointF p) {
                return std::hypot(p.x() - top_left.x(), p.y() - top_left.y()) < 1e-6;
            }));
            // in the orthogonal view the top edge is level with the axis' tick
            if (orthogonal) EXPECT_NEAR(b.front.top(), axis5.y(), 1e-6);
        }
}

TEST(Bars, ThinBarsHaveNoOutline)
{
    Chart pyramid;
    pyramid.set_view3d(false);
    Series& m = pyramid.add_series(SeriesKind::HorizBar);
    for (int x = 0; x < 81; ++x) m.add(-0.01, QString::number(x));
    const ChartLayout thin = layout_chart(pyramid, kWindow);
    EXPECT_LT(thin.series[0].bars[0].front.height(), kOutlinedBarThickness);
    for (const BarGeometry& b : thin.series[0].bars) EXPECT_FALSE(b.outlined);
    // no black pixel inside the mass of bars
    const QImage img = render_chart(pyramid, kWindow.toSize());
    const QRectF mass = thin.series[0].bars[40].front;
    EXPECT_NE(QColor(img.pixel(mass.center().toPoint())), QColor(0, 0, 0));
    EXPECT_NE(QColor(img.pixel(QPointF(mass.center().x(), mass.top()).toPoint())), QColor(0, 0, 0));

    Chart few;
    few.set_view3d(false);
    Series& f = few.add_series(SeriesKind::HorizBar);
    for (int x = 0; x < 3; ++x) f.add(-0.01, QString::number(x));
    const ChartLayout few_layout = layout_chart(few, kWindow);
    for (const BarGeometry& b : few_layout.series[0].bars) EXPECT_TRUE(b.outlined);
}

TEST(Printing, TextPrintsAtLeastAtItsSize)
{
    // A4 landscape at 600 dpi, 10 mm margins: 277 x 190 mm printable.
    const int dpi = 600;
    const QRectF page(0, 0, 277 / 25.4 * dpi, 190 / 25.4 * dpi);
    for (QSize size : {QSize(498, 362), QSize(1280, 900), QSize(1920, 1050), QSize(3000, 400)}) {
        SCOPED_TRACE(size.width());
        const PrintPlacement p = print_placement(size, page, dpi);
        ASSERT_GT(p.scale, 0);
        // an 8-point label is 11 chart pixels (8 pt at 96 dpi, rounded): printed at 8 pt or more
        EXPECT_GE(11 * p.scale / dpi * 72, 8.0);
        // the aspect ratio is kept and the chart fits the page
        EXPECT_NEAR(p.layout_size.width() / p.layout_size.height(), double(size.width()) / size.height(), 1e-9);
        EXPECT_LE(p.layout_size.width() * p.scale, page.width() + 1e-6);
        EXPECT_LE(p.layout_size.height() * p.scale, page.height() + 1e-6);
        EXPECT_GE(p.offset.x(), -1e-6);
        EXPECT_GE(p.offset.y(), -1e-6);
    }
    // a window smaller than the page is laid out at its own size, scaled up to fill the page
    const PrintPlacement small = print_placement(QSize(498, 362), page, dpi);
    EXPECT_EQ(small.layout_size, QSizeF(498, 362));
    EXPECT_NEAR(small.scale, std::min(page.width() / 498, page.height() / 362), 1e-9);
    EXPECT_EQ(print_placement(QSize(0, 10), page, dpi).scale, 0);
}
