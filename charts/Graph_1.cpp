/*
 * A resizable chart window that enlarges or reduces the plot by changing its margins, saves it as
 * a BMP, prints it in landscape, and opens the 3-D adjustment dialog on a right-click. It also
 * animates a population pyramid over projected years, taken from a PyramidSource installed with
 * set_pyramid_source. pyramid_setup shows the two hidden step buttons and rebuilds the male/female
 * series. Button2 plays every year, and Button1 steps back one year per click, using the shared
 * pyramid_year_cursor. The printer is injectable too; otherwise a default high-resolution printer
 * is made on first use.
 */
#include "charts/Graph_1.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>

#include "charts/View_3D_frm1.h"
#include "charts/pyramid_series.h"
#include "platform/core/checked.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"
#include "ui_Graph_1.h"

namespace vantelo::charts {

using vantelo::chart::Chart;
using vantelo::chart::color_from_bgr;
using vantelo::ui::connect_guarded;
using vantelo::ui::services;

// The year Button1 shows next, counted from 1, so its title year is base_year + cursor and its
// data index is cursor - 1. Button2 leaves it at the last year. Example with 5 years: cursor 5
// shows base+5 at index 4 and then becomes 4, and cursor 1 shows base+1 at index 0, drops to 0 and
// wraps back to 5.
int pyramid_year_cursor = 0;
// The newest TGraph. The constructor sets it, and the destructor clears it only while it still
// points at that window.
TGraph* Graph = nullptr;

namespace {

// Not owned. While it is null, pyramid_source() hands out an empty PyramidArrays instead.
const PyramidSource* installed_pyramid = nullptr;
// Not owned. While it is null, chart_printer() uses its own static printer.
QPrinter* installed_printer = nullptr;

const QString kPyramidTitle = QStringLiteral("年龄结构金字塔");

// Widths the layout starts from; the buttons keep them.
constexpr int kEnlargeWidth = 48, kReduceWidth = 48, kSaveWidth = 61, kPrintWidth = 53, kCloseWidth = 46;

// A magnifying glass with a plus (enlarge) or a minus (reduce).
QIcon magnifier_icon(bool plus)
{
    // A 20×20 transparent pixmap with an 11-pixel lens at (2,2) and a handle running diagonally to
    // the corner. The minus bar crosses the lens centre at 7.5, and only the plus icon gets the
    // upright bar.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(220, 240, 255));
    p.drawEllipse(QRectF(2, 2, 11, 11));
    p.drawLine(QPointF(12, 12), QPointF(18, 18));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(5, 7.5), QPointF(10, 7.5));
    if (plus) p.drawLine(QPointF(7.5, 5), QPointF(7.5, 10));
    // Painting has to end before the pixmap is wrapped in an icon.
    p.end();
    return QIcon(pm);
}

}  // namespace

// Any year_index outside 0..years-1 throws RangeError before any lookup. The arrays are indexed by
// age first, then by year.
double PyramidArrays::male_share(int age, int year_index) const
{
    if (year_index < 0 || year_index >= years) throw RangeError();
    return at(at(male, age), year_index);
}

double PyramidArrays::female_share(int age, int year_index) const
{
    if (year_index < 0 || year_index >= years) throw RangeError();
    return at(at(female, age), year_index);
}

void set_pyramid_source(const PyramidSource* source) { installed_pyramid = source; }

const PyramidSource& pyramid_source()
{
    // A function-local static, so callers get a valid reference even when no source has been
    // installed.
    static const PyramidArrays empty;
    return installed_pyramid ? *installed_pyramid : empty;
}

void set_chart_printer(QPrinter* printer) { installed_printer = printer; }

QPrinter& chart_printer()
{
    if (installed_printer) return *installed_printer;
    // Built on first use and kept for the rest of the program.
    static QPrinter default_printer(QPrinter::HighResolution);
    return default_printer;
}

TGraph::TGraph(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TGraph>())
{
    // Set before anything else so that new_window callers and handlers find this window.
    Graph = this;
    ui_->setupUi(this);
    // The window flags add minimise, maximise and close buttons. pyramid_setup relies on them when
    // it maximises the window.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    Panel1 = ui_->Panel1;
    DBChart1 = ui_->DBChart1;
    BitBtn1 = ui_->BitBtn1;
    BitBtn2 = ui_->BitBtn2;
    BitBtn3 = ui_->BitBtn3;
    BitBtn5 = ui_->BitBtn5;
    BitBtn6 = ui_->BitBtn6;
    Button1 = ui_->Button1;
    Button2 = ui_->Button2;
    BitBtn1->setIcon(magnifier_icon(true));
    BitBtn2->setIcon(magnifier_icon(false));
    BitBtn1->setFixedWidth(kEnlargeWidth);
    BitBtn2->setFixedWidth(kReduceWidth);
    BitBtn3->setFixedWidth(kSaveWidth);
    BitBtn5->setFixedWidth(kPrintWidth);
    BitBtn6->setFixedWidth(kCloseWidth);
    // The step buttons stay hidden until pyramid_setup shows them.
    Button1->hide();
    Button2->hide();
    // Enter does not press a button of its own accord.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    // BitBtn3Click appends default_ext to a name typed without an extension.
    SaveDialog1.default_ext = QStringLiteral("bmp");
    SaveDialog1.filter = QStringLiteral("BMP|*.bmp");

    // The chart as designed.
    Chart& c = chart();
    // White panel, background and walls, with a clear back wall. The 3-D view values set below are
    // what the adjustment dialog later reads back.
    c.set_panel_colour(color_from_bgr(0xFFFFFF));
    c.set_back_colour(color_from_bgr(0xFFFFFF));
    c.set_wall_colour(vantelo::chart::WallKind::Back, color_from_bgr(0xFFFFFF));
    c.set_wall_clear(vantelo::chart::WallKind::Back, true);
    c.set_wall_colour(vantelo::chart::WallKind::Left, color_from_bgr(0xFFFFFF));
    c.set_margins(5, 5, 5, 5);
    c.set_animated_zoom_steps(4);
    // One empty title line, so the title stays blank until a caller sets its text.
    c.set_title_lines(QStringList{QString()});
    c.set_legend_visible(true);
    c.set_legend_style(vantelo::chart::lsSeries);
    c.set_view3d(true);
    c.set_orthogonal(true);
    c.set_elevation(353);
    c.set_rotation(331);
    c.set_zoom(98);
    c.set_chart3d_percent(15);
    c.set_gradient_start(color_from_bgr(0xC0C0C0));
    c.set_gradient_end(color_from_bgr(0xFF8000));
    // The gradient colours are set but stay hidden until the gradient is made visible.
    c.set_gradient_visible(false);

    connect_guarded(BitBtn1, &QPushButton::clicked, this, &TGraph::BitBtn1Click);
    connect_guarded(BitBtn2, &QPushButton::clicked, this, &TGraph::BitBtn2Click);
    connect_guarded(BitBtn3, &QPushButton::clicked, this, &TGraph::BitBtn3Click);
    connect_guarded(BitBtn5, &QPushButton::clicked, this, &TGraph::BitBtn5Click);
    connect_guarded(BitBtn6, &QPushButton::clicked, this, &TGraph::BitBtn6Click);
    connect_guarded(Button1, &QPushButton::clicked, this, &TGraph::Button1Click);
    connect_guarded(Button2, &QPushButton::clicked, this, &TGraph::Button2Click);
    // Only the button is passed on. The press position and modifiers are dropped.
    connect(DBChart1, &vantelo::chart::ChartWidget::mouse_pressed, this,
            [this](Qt::MouseButton button, QPoint, Qt::KeyboardModifiers) {
                vantelo::ui::guarded(this, [&] { DBChart1MouseDown(button); });
            });

    vantelo::ui::centre_on_screen(this);
    // Lays out the controls once for the starting size, since no resize event may come before the
    // window is shown.
    FormResize();
}

TGraph::~TGraph()
{
    if (Graph == this) Graph = nullptr;
}

Chart& TGraph::chart() { return DBChart1->chart(); }

// Shows the window and paints the panel and chart at once, so each animation frame is on screen
// before the pause. A delay of 0 or less skips the pause.
void TGraph::show_frame(int delay_ms)
{
    ui::show_exposed(this);
    ui::paint_now({Panel1, DBChart1});
    if (delay_ms > 0) services().pause(delay_ms);
}

void TGraph::BitBtn1Click()
{
    Chart& c = chart();
    // Smaller margins on all four sides give the plot one more pixel of room per side.
    // BitBtn2Click undoes this step by step.
    c.set_margin_left(c.margin_left() - 1);
    c.set_margin_right(c.margin_right() - 1);
    c.set_margin_top(c.margin_top() - 1);
    c.set_margin_bottom(c.margin_bottom() - 1);
}

void TGraph::BitBtn2Click()
{
    Chart& c = chart();
    c.set_margin_left(c.margin_left() + 1);
    c.set_margin_right(c.margin_right() + 1);
    c.set_margin_top(c.margin_top() + 1);
    c.set_margin_bottom(c.margin_bottom() + 1);
}

void TGraph::BitBtn3Click()
{
    // If the dialog is cancelled or returns an empty name, nothing is saved.
    if (!services().save_dialog(this, SaveDialog1) || SaveDialog1.file_name.isEmpty()) return;
    // The dialog's default extension for a name typed without one.
    QString name = SaveDialog1.file_name;
    // Takes the last separator of either kind and looks for a dot only after it, so a dot in a
    // folder name does not count. Example: "C:\a.b\chart" has its last backslash at 6 and no dot
    // after it, so it becomes "C:\a.b\chart.bmp". A name with no separator gives -1, and the whole
    // name is searched.
    int slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    if (name.indexOf('.', slash + 1) < 0) {
        name += QStringLiteral(".") + SaveDialog1.default_ext;
        // Kept in the dialog state, so the next save starts from the full name.
        SaveDialog1.file_name = name;
    }
    DBChart1->save_bmp(SaveDialog1.native_file_name());
}

void TGraph::BitBtn5Click()
{
    QPrinter& printer = chart_printer();
    // If the print dialog is cancelled, nothing is printed.
    if (!services().print_dialog(this, printer)) return;
    // The destructor puts back the orientation the printer had before landscape printing, even if
    // printing throws, so the shared printer keeps its setting.
    struct RestoreOrientation {
        QPrinter& printer;
        QPageLayout::Orientation before;
        ~RestoreOrientation() { printer.setPageOrientation(before); }
    } restore{printer, printer.pageLayout().orientation()};
    DBChart1->print_landscape(printer);
}

void TGraph::BitBtn6Click()
{
    // Leaves the chart with no series and the step buttons hidden, as it was before pyramid_setup.
    chart().clear_series();
    Button1->hide();
    Button2->hide();
    reject();
}

void TGraph::DBChart1MouseDown(Qt::MouseButton button)
{
    // Only a right-click opens the adjustment dialog, and it acts on this window's chart.
    if (button != Qt::RightButton) return;
    auto* dialog = vantelo::ui::new_window(this, View_3d_frm, DBChart1);
    // The constructor has already loaded the dialog from the chart. These lines then switch the
    // chart to perspective and enable the rotation and elevation bars, whatever the chart had
    // before.
    dialog->ScrollBar1->setEnabled(true);
    dialog->ScrollBar2->setEnabled(true);
    dialog->CheckBox4->setChecked(false);
    chart().set_orthogonal(false);
    ui::show_modal(*dialog);
}

void TGraph::FormResize()
{
    // The panel fills the window, the chart leaves 15 px on the right and 50 px at the bottom, and
    // the buttons sit 30 px above the bottom edge.
    const int cw = width();
    const int ch = height();
    Panel1->setGeometry(0, 0, cw, ch);
    DBChart1->resize(cw - 15, ch - 50);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn5, BitBtn6}) b->move(b->x(), ch - 30);
    // Example with width 800: BitBtn1 goes to (800-61-53-46-48-50)/2 = 271, BitBtn2 to 329,
    // BitBtn3 to 400, BitBtn5 to 800-53-46-50 = 651 and BitBtn6 to 724.
    BitBtn1->move((cw - BitBtn2->width() - BitBtn3->width() - BitBtn5->width() - BitBtn6->width() - 50) / 2,
                  BitBtn1->y());
    BitBtn2->move(BitBtn1->x() + BitBtn2->width() + 10, BitBtn2->y());
    BitBtn3->move(BitBtn2->x() + BitBtn3->width() + 10, BitBtn3->y());
    BitBtn5->move(cw - BitBtn5->width() - BitBtn6->width() - 50, BitBtn5->y());
    BitBtn6->move(cw - BitBtn6->width() - 30, BitBtn6->y());
    // The step buttons sit inside the chart's lower right corner, 60 and 30 px above its bottom
    // edge.
    Button1->move(DBChart1->width() - 60, DBChart1->height() - 60);
    Button2->move(DBChart1->width() - 60, DBChart1->height() - 30);
}

void TGraph::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The base handler runs first. guarded then catches anything FormResize throws.
    vantelo::ui::guarded(this, [&] { FormResize(); });
}

// Maximises the window, flattens the view, sets the plain title and replaces all series with a new
// male/female pair. add_pyramid_year expects this pair as series 0 and 1.
void TGraph::pyramid_setup()
{
    Button1->show();
    Button2->show();
    setWindowState(windowState() | Qt::WindowMaximized);
    Chart& c = chart();
    c.set_view3d(false);
    c.set_legend_style(vantelo::chart::lsSeries);
    set_chart_title(c, kPyramidTitle);
    c.clear_series();
    add_pyramid_series(c);
}

// Hands over every age group and every projection year, so the axis is settled from all frames
// before any single year is drawn.
void TGraph::fix_pyramid_axis(const PyramidSource& source)
{
    charts::fix_pyramid_axis(chart(), source.age_group_count(), source.proj_year_count(),
                             [&](int x, int j) { return source.male_share(x, j); },
                             [&](int x, int j) { return source.female_share(x, j); });
}

void TGraph::add_pyramid_year(const PyramidSource& source, int year_index)
{
    // Series 0 gets the male shares and series 1 the female shares of one year, one point per age
    // group.
    add_pyramid_ages({chart().series(0), chart().series(1)}, source.age_group_count(),
                     [&](int x) { return source.male_share(x, year_index); },
                     [&](int x) { return source.female_share(x, year_index); }, LastAge::Open);
}

void TGraph::Button1Click()
{
    pyramid_setup();
    // The empty pyramid with the plain title stands for one frame.
    show_frame(pyramid_frame_delay);
    // The empty frame has been shown, so both series are emptied before the year is drawn.
    chart().series(0).clear();
    chart().series(1).clear();
    const PyramidSource& source = pyramid_source();
    fix_pyramid_axis(source);
    chart().set_title_text(QString::number(source.base_year() + pyramid_year_cursor) + " " + kPyramidTitle);
    add_pyramid_year(source, pyramid_year_cursor - 1);
    show_frame(0);
    // See pyramid_year_cursor for how the cursor counts down and wraps.
    pyramid_year_cursor = pyramid_year_cursor - 1;
    if (pyramid_year_cursor == 0) pyramid_year_cursor = source.proj_year_count();
}

void TGraph::Button2Click()
{
    pyramid_setup();
    const PyramidSource& source = pyramid_source();
    fix_pyramid_axis(source);
    const int years = source.proj_year_count();
    const int base = source.base_year();
    // Year index y carries the title year base+1+y. Each frame is shown for pyramid_frame_delay
    // and then both series are cleared for the next one.
    for (int y = 0; y < years; ++y) {
        chart().set_title_text(QString::number(base + 1 + y) + " " + kPyramidTitle);
        add_pyramid_year(source, y);
        show_frame(pyramid_frame_delay);
        chart().series(0).clear();
        chart().series(1).clear();
    }
    // The last year stays on screen.
    chart().set_title_text(QString::number(base + years) + " " + kPyramidTitle);
    add_pyramid_year(source, years - 1);
    show_frame(0);
    // Button1 then starts from the last year and steps backward.
    pyramid_year_cursor = years;
}

}  // namespace vantelo::charts
