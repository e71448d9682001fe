/*
 * Turns a chart into pixels in three ways: an RGB32 image, a BMP file and a landscape printout,
 * each drawn by paint_chart. The BMP is rendered, encoded into memory and only then handed to the
 * atomic writer as one byte vector. Printing sets landscape before the painter begins, reads the
 * printable rectangle and resolution to get a PrintPlacement, and paints through a translate and
 * scale so the chart is laid out at layout_size and centred.
 */
#include "platform/chart/chart_output.h"

#include <algorithm>
#include <vector>

#include <QBuffer>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "platform/chart/chart.h"
#include "platform/chart/chart_painter.h"
#include "platform/db/atomic_file.h"

namespace vantelo::chart {

QImage render_chart(const Chart& chart, QSize size)
{
    // A side of zero or below gives a null image without painting, which save_chart_bmp turns into
    // its ChartError.
    if (size.width() <= 0 || size.height() <= 0) return QImage();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    paint_chart(painter, chart, QSizeF(size));
    painter.end();
    return image;
}

void save_chart_bmp(const Chart& chart, QSize size, const std::string& path)
{
    const auto fail = [&path] { throw ChartError("Cannot create file " + db::shown_name(path)); };
    if (path.empty()) fail();
    try {
        // The name check and the writer report through EngineError; the catch below rethrows it as
        // ChartError with the same message.
        db::check_file_name(path);
        const QImage image = render_chart(chart, size);
        if (image.isNull()) fail();
        QByteArray bmp;
        QBuffer buffer(&bmp);
        // The whole BMP is encoded into memory first, so the disk is touched only after encoding
        // succeeded.
        buffer.open(QIODevice::WriteOnly);
        if (!QImageWriter(&buffer, "bmp").write(image)) fail();
        const auto* bytes = reinterpret_cast<const unsigned char*>(bmp.constData());
        db::write_file_atomically(path, std::vector<unsigned char>(bytes, bytes + bmp.size()), "bitmap");
    } catch (const EngineError& e) {
        throw ChartError(e.what());
    }
}

namespace {

// Puts the printer's orientation back when the print ends, however it ends.
class OrientationRestorer {
public:
    explicit OrientationRestorer(QPrinter& printer)
        : printer_(printer), saved_(printer.pageLayout().orientation())
    {
    }
    ~OrientationRestorer() { printer_.setPageOrientation(saved_); }
    OrientationRestorer(const OrientationRestorer&) = delete;
    OrientationRestorer& operator=(const OrientationRestorer&) = delete;

private:
    QPrinter& printer_;
    QPageLayout::Orientation saved_;
};

// A printer printing into a file fails as a file does; a real printer is named.
std::string print_failure(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty()) return ("Cannot create file " + printer.outputFileName()).toStdString();
    QString name = printer.printerName().isEmpty() ? QStringLiteral("the printer") : printer.printerName();
    return ("Cannot print to " + name).toStdString();
}

}  // namespace

PrintPlacement print_placement(QSize size, const QRectF& page, int dpi)
{
    PrintPlacement p;
    // Written as !(x > 0) so that a NaN page side also gives the zero-scale placement, which
    // print_chart_landscape does not draw.
    if (size.width() <= 0 || size.height() <= 0 || !(page.width() > 0) || !(page.height() > 0) || dpi <= 0) return p;
    QSizeF layout(size);
    // Example: an 800x600 chart on a 4800x3200 page at 600 dpi gives s = min(6, 5.33) = 5.33,
    // below least = 6.25, so the layout shrinks by 5.33/6.25 to about 683x512 and is drawn at
    // 6.25, filling the height with an x offset of about 267.
    double s = std::min(page.width() / layout.width(), page.height() / layout.height());
    const double least = dpi / 96.0;  // one chart pixel printed as 1/96 inch
    if (s < least) {
        layout *= s / least;
        s = least;
    }
    p.layout_size = layout;
    p.scale = s;
    // The paint rectangle's own origin is the painter's origin on a printer.
    p.offset = QPointF((page.width() - layout.width() * s) / 2, (page.height() - layout.height() * s) / 2);
    return p;
}

void print_chart_landscape(const Chart& chart, QSize size, QPrinter& printer)
{
    OrientationRestorer restore(printer);
    // Set before begin() so that the job starts landscape and the paint rectangle read below is
    // the landscape one.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ChartError(print_failure(printer));
    const PrintPlacement place =
        print_placement(size, printer.pageLayout().paintRectPixels(printer.resolution()), printer.resolution());
    // With a zero scale nothing is drawn, but the painter is still ended so the job finishes.
    if (place.scale > 0) {
        painter.translate(place.offset);
        painter.scale(place.scale, place.scale);
        paint_chart(painter, chart, place.layout_size);
    }
    if (!painter.end()) throw ChartError(print_failure(printer));
}

}  // namespace vantelo::chart
