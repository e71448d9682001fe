#pragma once
// Images, BMP files and printouts of a chart.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QSize>
#include <QString>
#include <string>

class QPrinter;

namespace vantelo::chart {

class Chart;

// The chart drawn into a new RGB32 image of `size`; a null image for a size of zero or below.
QImage render_chart(const Chart& chart, QSize size);

// Writes the chart at `size` as a BMP file at `path` (the file's bytes on the disk, so a folder
// of GBK name is written like any other). The file is written whole through the engine's
// writer (db::write_file_atomically: a temporary file renamed over `path`), so a failure leaves
// no half-written file and an existing file as it was. A name the rule for written files
// refuses (db::check_file_name) raises ChartError with its message; no area to draw raises
// ChartError "Cannot create file <path>"; a file that cannot be written raises ChartError with
// the writer's message ("Cannot create file <path>: the folder <folder> does not exist", ...).
void save_chart_bmp(const Chart& chart, QSize size, const std::string& path);

// How a chart of `size` pixels goes onto a page whose printable area is `page` (in device
// pixels at `dpi`): the chart is laid out at `layout_size` and drawn scaled by `scale`, centred.
// The chart keeps its aspect ratio and fills the page; when that would print its texts smaller
// than their sizes (a chart pixel below 1/96 inch, so an 8-point label under 8 points), it is
// laid out at the size that fits the page at 96 pixels per inch instead, so that every text
// prints at least at its own size.
struct PrintPlacement {
    QSizeF layout_size;
    double scale = 0;
    QPointF offset;
};
PrintPlacement print_placement(QSize size, const QRectF& page, int dpi);

// Prints the chart as one landscape document on `printer`, placed by print_placement. The printer's earlier orientation is restored afterwards, also on failure; a
// printer that cannot start the job raises ChartError "Cannot create file <file>" when it prints
// into a file, else "Cannot print to <printer>".
void print_chart_landscape(const Chart& chart, QSize size, QPrinter& printer);

}  // namespace vantelo::chart
