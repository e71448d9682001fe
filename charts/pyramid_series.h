#pragma once
// The two series of an age pyramid, shared by the chart window's stepping buttons and the result
// viewer's pyramid animation: 男性 (blue, negative shares to the left) and 女性 (red, to the right)
// as horizontal bars without marks sharing the age rows.
#include <functional>

#include <QString>

namespace vantelo::chart {
class Chart;
class Series;
}  // namespace vantelo::chart

namespace vantelo::charts {

struct PyramidSeries {
    chart::Series& male;
    chart::Series& female;
};

// Adds the male and then the female series to the chart, whose value labels become magnitudes
// (both sides read from 0 outwards).
PyramidSeries add_pyramid_series(chart::Chart& c);

// How the last row of a pyramid is labelled: as the others, or as an open age group
// ("80+" for the last of 81 ages), which a projection's last age is.
enum class LastAge { Single, Open };

// Adds one year: for ages x = 0..ages-1 a bar labelled x in each series, of the shares given;
// the last age labelled x and "+" when it is open.
void add_pyramid_ages(const PyramidSeries& s, int ages, const std::function<double(int age)>& male_share,
                      const std::function<double(int age)>& female_share, LastAge last = LastAge::Single);

// The label of age x of `ages` rows.
QString pyramid_age_label(int x, int ages, LastAge last);

// Keeps one value axis for every frame of a pyramid: symmetric about 0 and reaching the largest
// share of any age and year on either side (male shares are negative). With no people at all
// the axis stays automatic.
void fix_pyramid_axis(chart::Chart& c, int ages, int years, const std::function<double(int age, int year)>& male_share,
                      const std::function<double(int age, int year)>& female_share);

}  // namespace vantelo::charts
