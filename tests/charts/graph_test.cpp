// The chart window: enlarge and reduce, the resize layout, 保存, 打印, 取消, the right-button
// adjustment dialog and the year-stepped age pyramid.
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "charts/Graph_1.h"
#include "charts/View_3D_frm1.h"
#include "platform/chart/chart_layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_services.h"
#include "tests/common/gbk_folder.h"
#include "tests/common/widget_events.h"

using namespace vantelo::charts;
using vantelo::chart::Chart;
using vantelo::chart::color_from_bgr;
using vantelo::chart::SeriesKind;
using vantelo::ui::ScopedScriptedServices;

namespace {

struct Margins {
    // Integer margins in the chart's order: left, top, right, bottom.
    int left, top, right, bottom;
    // The defaulted == lets EXPECT_EQ compare all four at once.
    bool operator==(const Margins&) const = default;
};

Margins margins(const Chart& c) { return {c.margin_left(), c.margin_top(), c.margin_right(), c.margin_bottom()}; }

class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pyramid cursor, source and printer are globals shared by every window, so each test
        // starts them from zero and null.
        pyramid_year_cursor = 0;
        set_pyramid_source(nullptr);
        set_chart_printer(nullptr);
        // The window runner stands in for showing a window: each call must be modal, is recorded
        // as a QDialog (null if it is not one), and returns Rejected at once, so no test blocks.
        vantelo::ui::set_window_runner([this](QWidget* w, bool modal) {
            EXPECT_TRUE(modal);
            modal_shown.push_back(qobject_cast<QDialog*>(w));
            return static_cast<int>(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // An empty runner and a null source and printer are put back after each test.
        vantelo::ui::set_window_runner({});
        set_pyramid_source(nullptr);
        set_chart_printer(nullptr);
    }

    // Prints in portrait into a PDF file, as the chart windows' printer.
    void use_pdf_printer(QPrinter& printer, const QString& file)
    {
        // The printer is set to portrait before use, so each print test can check that landscape
        // printing restored it.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setOutputFileName(file);
        set_chart_printer(&printer);
    }

    // The scripted services answer save and print dialogs and record messages, dialog counts and
    // pauses for the tests.
    ScopedScriptedServices seam;
    std::vector<QDialog*> modal_shown;
    // Each test writes into its own temporary folder.
    QTemporaryDir dir;
};

TEST_F(ChartWindowTest, DesignSettingsOfANewWindow)
{
    TGraph w;
    EXPECT_EQ(w.windowTitle(), "Graph");
    // The design size of the window, before any resize.
    EXPECT_EQ(w.size(), QSize(498, 362));
    const Chart& c = w.chart();
    EXPECT_EQ(margins(c), (Margins{5, 5, 5, 5}));
    EXPECT_TRUE(c.view3d());
    EXPECT_TRUE(c.orthogonal());
    EXPECT_EQ(c.rotation(), 331);
    EXPECT_EQ(c.elevation(), 353);
    EXPECT_EQ(c.zoom(), 98);
    EXPECT_EQ(c.chart3d_percent(), 15);
    EXPECT_FALSE(c.gradient().visible);
    EXPECT_EQ(c.gradient().start, QColor(192, 192, 192));
    EXPECT_EQ(c.gradient().end, QColor(0, 128, 255));  // $FF8000
    EXPECT_TRUE(c.wall(vantelo::chart::WallKind::Back).clear);
    EXPECT_EQ(c.title_lines(), QStringList{QString()});
    EXPECT_TRUE(c.legend_visible());
    // The pyramid arrow buttons start hidden.
    EXPECT_FALSE(w.Button1->isVisibleTo(&w));
    EXPECT_FALSE(w.Button2->isVisibleTo(&w));
    EXPECT_EQ(w.Button1->text(), "<<<");
    EXPECT_EQ(w.Button2->text(), ">>>|");
    EXPECT_EQ(w.SaveDialog1.default_ext, "bmp");
    EXPECT_EQ(w.SaveDialog1.filter, "BMP|*.bmp");
}

TEST_F(ChartWindowTest, EnlargeAndReduceStepEveryMarginWithoutBound)
{
    TGraph w;
    // BitBtn1 lowers every margin by 1, so six clicks take 5 to -1, with no lower bound.
    for (int i = 0; i < 6; ++i) w.BitBtn1->click();
    EXPECT_EQ(margins(w.chart()), (Margins{-1, -1, -1, -1}));
    // BitBtn2 raises every margin by 1, so two clicks take -1 to 1.
    w.BitBtn2->click();
    w.BitBtn2->click();
    EXPECT_EQ(margins(w.chart()), (Margins{1, 1, 1, 1}));
}

TEST_F(ChartWindowTest, LayoutOnResize)
{
    // Resource widths 48, 48, 61, 53, 46; BitBtn1 left = (CW - 48 - 61 - 53 - 46 - 50) / 2,
    // truncated toward zero.
    struct Case {
        const char* name;
        int cw, ch;
        int b1, b2, b3, b5, b6;
    };
    // For 600: (600 - 258) / 2 = 171, and each next button adds the previous one's width plus 10:
    // 171 + 48 + 10 = 229, then 229 + 61 + 10 = 300. BitBtn5 and BitBtn6 sit at CW - 149 and CW -
    // 76. For 201, (201 - 258) / 2 = -28.5, which truncates to -28.
    for (Case k : {Case{"client 600 x 400", 600, 400, 171, 229, 300, 451, 524},
                   Case{"client 201 x 300, odd negative half", 201, 300, -28, 30, 101, 52, 125}}) {
        SCOPED_TRACE(k.name);
        TGraph w;
        w.resize(k.cw, k.ch);
        // FormResize is called directly, so the layout does not wait for a resize event.
        w.FormResize();
        EXPECT_EQ(w.Panel1->geometry(), QRect(0, 0, k.cw, k.ch));
        // The chart area is the client less 15 across and 50 down; the arrows sit 60 and 30 above
        // its bottom and 60 left of its right edge.
        EXPECT_EQ(w.DBChart1->size(), QSize(k.cw - 15, k.ch - 50));
        EXPECT_EQ(w.BitBtn1->pos(), QPoint(k.b1, k.ch - 30));
        EXPECT_EQ(w.BitBtn2->pos(), QPoint(k.b2, k.ch - 30));
        EXPECT_EQ(w.BitBtn3->pos(), QPoint(k.b3, k.ch - 30));
        EXPECT_EQ(w.BitBtn5->pos(), QPoint(k.b5, k.ch - 30));
        EXPECT_EQ(w.BitBtn6->pos(), QPoint(k.b6, k.ch - 30));
        EXPECT_EQ(w.Button1->pos(), QPoint(k.cw - 15 - 60, k.ch - 50 - 60));
        EXPECT_EQ(w.Button2->pos(), QPoint(k.cw - 15 - 60, k.ch - 50 - 30));
    }
}

TEST_F(ChartWindowTest, TinyWindowPaintsNothingAndDoesNotFail)
{
    TGraph w;
    w.chart().add_series(SeriesKind::Bar).add(3);
    w.resize(10, 10);
    w.FormResize();
    // At 10 x 10 the chart area would be negative, so it is held at 0 x 0.
    EXPECT_EQ(w.DBChart1->size(), QSize(0, 0));
    w.show();
    w.DBChart1->repaint();
    // A zero-size chart renders a null image and reports no message.
    EXPECT_TRUE(w.DBChart1->render_to_image().isNull());
    EXPECT_TRUE(seam.messages.empty());
}

TEST_F(ChartWindowTest, SaveWritesTheChartAsBmpAndACancelWritesNothing)
{
    TGraph w;
    w.resize(400, 300);
    w.FormResize();
    w.chart().set_view3d(false);
    w.chart().add_series(SeriesKind::Bar).add(3, "a", color_from_bgr(0x0000FF));
    const QString base = dir.filePath("out");

    // Cancel before any name: nothing is written.
    seam.save_answers = {QString()};
    // An empty answer is a Cancel; the dialog is counted, but nothing is written.
    w.BitBtn3->click();
    EXPECT_EQ(seam.save_dialogs, 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A name without extension takes the dialog's default one.
    seam.save_answers = {base};
    w.BitBtn3->click();
    const QString file = base + ".bmp";
    ASSERT_TRUE(QFile::exists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(2), QByteArray("BM"));
    f.close();
    QImage first(file, "BMP");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), w.DBChart1->size());
    // The file matches what the chart widget renders now, at the chart's size.
    EXPECT_EQ(first.convertToFormat(QImage::Format_RGB32), w.DBChart1->render_to_image());
    // The corner is the chart's white panel.
    EXPECT_EQ(first.pixelColor(1, 1), QColor(255, 255, 255));
    // A colour at a point taken from the layout: the red bar's centre.
    const auto layout = w.DBChart1->current_layout();
    ASSERT_EQ(layout.series.size(), 1u);
    ASSERT_EQ(layout.series[0].bars.size(), 1u);
    const QPoint centre = layout.series[0].bars[0].front.center().toPoint();
    EXPECT_EQ(first.pixelColor(centre), QColor(255, 0, 0));

    // A Cancel after a save leaves that file as it was, although the picture has changed; the
    // dialog keeps the name, and OK on it writes the new picture.
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray first_bytes = saved.readAll();
    saved.close();
    // Ten clicks of BitBtn1 shrink the margins, so the picture differs from the saved one.
    for (int i = 0; i < 10; ++i) w.BitBtn1->click();
    ASSERT_NE(w.DBChart1->render_to_image(), first.convertToFormat(QImage::Format_RGB32));
    seam.save_answers = {QString()};
    w.BitBtn3->click();
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), first_bytes);
    saved.close();
    // The dialog remembers the name from the last OK.
    EXPECT_EQ(w.SaveDialog1.file_name, file);
    seam.save_answers.clear();  // OK on the name the dialog holds
    w.BitBtn3->click();
    QImage second(file, "BMP");
    EXPECT_EQ(second.convertToFormat(QImage::Format_RGB32), w.DBChart1->render_to_image());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.bmp"});
    // Four dialogs: Cancel, the named save, Cancel, then OK on the remembered name.
    EXPECT_EQ(seam.save_dialogs, 4);
    EXPECT_TRUE(seam.messages.empty());
}

// 保存 into a folder of GBK name, chosen as the dialog shows it: the picture is written there.
TEST_F(ChartWindowTest, SaveWritesIntoAFolderOfGbkName)
{
    TGraph w;
    w.resize(400, 300);
    w.FormResize();
    w.chart().add_series(SeriesKind::Bar).add(3, "a", color_from_bgr(0x0000FF));
    vantelo::test_support::GbkFolder gbk(dir.path().toStdString());
    // The answer is the name as the dialog shows it inside the GBK-named folder.
    seam.save_answers = {gbk.shown("图")};
    w.BitBtn3->click();
    EXPECT_TRUE(seam.messages.empty()) << seam.message_texts().join("|").toStdString();
    // The file is opened by its native path through std::ifstream and decoded from its bytes with
    // QImage::fromData.
    std::ifstream in(gbk.native("图.bmp"), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const QImage saved = QImage::fromData(QByteArray::fromStdString(bytes), "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), w.DBChart1->render_to_image());
}

TEST_F(ChartWindowTest, SaveFailuresShowTheFileErrorAndWriteNothing)
{
    struct Case {
        const char* name;
        QString path;
        QSize client;
        QString reason;
    };
    const QString missing_dir = dir.filePath("no such dir/x.bmp");
    const QString zero = dir.filePath("zero.bmp");
    // The second case's 10 x 10 client shrinks the chart to 0 x 0, which fails with the bare
    // prefix and no reason.
    for (const Case& k : {Case{"folder that does not exist", missing_dir, QSize(400, 300),
                               ": the folder " + dir.filePath("no such dir") + " does not exist"},
                          Case{"chart shrunk to nothing", zero, QSize(10, 10), ""}}) {
        SCOPED_TRACE(k.name);
        seam.clear();
        TGraph w;
        w.resize(k.client);
        w.FormResize();
        seam.save_answers = {k.path};
        w.BitBtn3->click();
        EXPECT_EQ(seam.message_texts(), QStringList{"Cannot create file " + k.path + k.reason});
        // Neither failure leaves a file, and the folder stays empty after both.
        EXPECT_FALSE(QFile::exists(k.path));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ChartWindowTest, PrintIsLandscapeAndRestoresTheOrientation)
{
    TGraph w;
    w.resize(400, 300);
    w.FormResize();
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString pdf = dir.filePath("print.pdf");
    use_pdf_printer(printer, pdf);

    // With no scripted answer, the print dialog is taken as OK.
    w.BitBtn5->click();  // OK in the print dialog
    EXPECT_EQ(seam.print_dialogs, 1);
    EXPECT_TRUE(seam.messages.empty());
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // A4 landscape: 842 x 595 points.
    const QRegularExpressionMatch box =
        QRegularExpression(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])").match(QString::fromLatin1(bytes));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_NEAR(box.captured(1).toDouble(), 842, 0.5);
    EXPECT_NEAR(box.captured(2).toDouble(), 595, 0.5);
    // "/Type /Page" followed by a line end counts pages without matching "/Type /Pages"; exactly
    // one page is printed.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

// A Cancel in the print dialog prints nothing: at the first print of a window, and after an
// earlier print, whose file stays as it was.
TEST_F(ChartWindowTest, PrintCancelledPrintsNothing)
{
    TGraph w;
    w.resize(400, 300);
    w.FormResize();
    QPrinter printer;
    const QString pdf = dir.filePath("print.pdf");
    use_pdf_printer(printer, pdf);

    // A false answer cancels the print dialog.
    seam.print_answers = {false};
    w.BitBtn5->click();
    EXPECT_FALSE(QFile::exists(pdf));

    seam.print_answers = {true};
    w.BitBtn5->click();
    ASSERT_TRUE(QFile::exists(pdf));
    // Marks the earlier printout, so that any new one would show.
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("earlier printout");
    }
    seam.print_answers = {false};
    w.BitBtn5->click();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier printout"));
    // Three dialogs: cancel, print, cancel; the last leaves the file as it was marked.
    EXPECT_EQ(seam.print_dialogs, 3);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_TRUE(seam.messages.empty());
}

TEST_F(ChartWindowTest, PrintFailureShowsAnErrorAndRestoresTheOrientation)
{
    TGraph w;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setOutputFileName(dir.filePath("no such dir/print.pdf"));
    set_chart_printer(&printer);
    // Qt may warn about the file it cannot open.
    QtMessageHandler previous = qInstallMessageHandler(nullptr);
    w.BitBtn5->click();
    qInstallMessageHandler(previous);
    ASSERT_EQ(seam.messages.size(), 1u);
    // The failure shows as one Error message, and no file is created in the missing folder.
    EXPECT_EQ(seam.messages[0].kind, vantelo::ui::ScriptedServices::Message::Error);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_FALSE(QFile::exists(dir.filePath("no such dir/print.pdf")));
}

TEST_F(ChartWindowTest, CloseFreesTheSeriesHidesThePyramidButtonsAndKeepsTheWindow)
{
    PyramidArrays src;
    src.base = 2000;
    src.years = 1;
    // One age over one year, so the arrow has one pair of bars to draw.
    src.male = {{-0.5}};
    src.female = {{0.5}};
    set_pyramid_source(&src);
    pyramid_year_cursor = 1;
    TGraph w;
    // Button1 shows the window with the pyramid's two series before BitBtn6 closes it.
    w.Button1->click();
    ASSERT_TRUE(w.isVisible());
    ASSERT_EQ(w.chart().series_count(), 2);
    // Closing frees every series, hides both arrows and the window, and leaves the result Rejected
    // without destroying the window.
    w.BitBtn6->click();
    EXPECT_EQ(w.chart().series_count(), 0);
    EXPECT_FALSE(w.Button1->isVisibleTo(&w));
    EXPECT_FALSE(w.Button2->isVisibleTo(&w));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(ChartWindowTest, RightButtonOpensTheAdjustmentDialogNonOrthogonal)
{
    TGraph w;
    w.show();
    // A left press and release open nothing and keep the chart orthogonal.
    test_events::press(w.DBChart1, QPoint(50, 50), Qt::LeftButton);
    test_events::release(w.DBChart1, QPoint(50, 50), Qt::LeftButton);
    EXPECT_TRUE(modal_shown.empty());
    EXPECT_TRUE(w.chart().orthogonal());

    // A right press turns orthogonal projection off and opens the adjustment dialog through the
    // window runner; with the projection non-orthogonal, both scroll bars are enabled.
    test_events::press(w.DBChart1, QPoint(50, 50), Qt::RightButton);
    ASSERT_EQ(modal_shown.size(), 1u);
    auto* dialog = qobject_cast<TView_3d_frm*>(modal_shown[0]);
    ASSERT_NE(dialog, nullptr);
    // View_3d_frm points to the newest adjustment dialog.
    EXPECT_EQ(View_3d_frm.data(), dialog);
    EXPECT_EQ(dialog->windowTitle(), "图形调整");
    EXPECT_TRUE(dialog->ScrollBar1->isEnabled());
    EXPECT_TRUE(dialog->ScrollBar2->isEnabled());
    EXPECT_FALSE(dialog->CheckBox4->isChecked());
    EXPECT_FALSE(w.chart().orthogonal());

    // It acts on this chart.
    dialog->ScrollBar1Scroll(300);
    // ScrollBar1Scroll sets the rotation of this window's chart.
    EXPECT_EQ(w.chart().rotation(), 300);

    // Each right press makes another dialog.
    test_events::press(w.DBChart1, QPoint(50, 50), Qt::RightButton);
    ASSERT_EQ(modal_shown.size(), 2u);
    EXPECT_NE(modal_shown[1], modal_shown[0]);
}

TEST_F(ChartWindowTest, ChartWindowOwnedByAWindowIsItsChildAndGraphNamesTheNewest)
{
    QDialog viewer;
    auto* first = new TGraph(&viewer);
    EXPECT_EQ(first->parentWidget(), &viewer);
    // A TGraph with a parent is still a top-level window.
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(Graph, first);
    auto* second = new TGraph(&viewer);
    EXPECT_EQ(Graph, second);
    EXPECT_TRUE(first->isHidden() && second->isHidden());  // created hidden
    delete second;
    // Graph names only the newest window, so deleting that window nulls Graph even though the
    // first window still exists.
    EXPECT_EQ(Graph, nullptr);
}

// The pyramid frames: what the chart shows at each pause, and after the click.
struct Frame {
    int delay;  // 0: the frame after the click, with no pause
    QString title;
    std::vector<double> male, female;
    bool operator==(const Frame&) const = default;
};

// gtest prints a Frame with this, giving the delay, title and bar counts in failure messages.
void PrintTo(const Frame& f, std::ostream* os)
{
    *os << "{" << f.delay << ", " << f.title.toStdString() << ", " << f.male.size() << " + " << f.female.size()
        << " bars}";
}

class PyramidTest : public ChartWindowTest {
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        // Two ages, three years; male shares negative.
        src.base = 2000;
        src.years = 3;
        // Indexed as [age][year], so male[0][2] is age 0 in the third year.
        src.male = {{-0.10, -0.11, -0.12}, {-0.20, -0.21, -0.22}};
        src.female = {{0.30, 0.31, 0.32}, {0.40, 0.41, 0.42}};
        set_pyramid_source(&src);
        // The pause hook checks that the window is visible, then records a frame for each pause.
        seam.on_pause = [this](int ms) {
            EXPECT_TRUE(w.isVisible()) << "a frame must be on screen before its pause";
            frames.push_back(snapshot(ms));
        };
    }

    // Reads the current title lines joined by newlines and, only when there are exactly two
    // series, their values; otherwise the bar lists stay empty.
    Frame snapshot(int delay)
    {
        Frame f{delay, w.chart().title_lines().join("\n"), {}, {}};
        if (w.chart().series_count() == 2) {
            for (const auto& p : w.chart().series(0).points()) f.male.push_back(p.value);
            for (const auto& p : w.chart().series(1).points()) f.female.push_back(p.value);
        }
        return f;
    }

    // The expected frame for year index j, titled with the calendar year base + j + 1, so base
    // 2000 and j = 2 give 2003.
    Frame year(int delay, int calendar_year, int j)
    {
        return {delay, QString::number(calendar_year) + " 年龄结构金字塔", {src.male[0][j], src.male[1][j]},
                {src.female[0][j], src.female[1][j]}};
    }

    // Clicks a button and returns the frames it showed, the final one with delay 0.
    std::vector<Frame> click(QPushButton* b)
    {
        // Frames from an earlier click are dropped first.
        frames.clear();
        b->click();
        frames.push_back(snapshot(0));
        return frames;
    }

    PyramidArrays src;
    TGraph w;
    std::vector<Frame> frames;
};

TEST_F(PyramidTest, SetUpBeforeEitherButton)
{
    // Cursor 3, with a line series already present; Button1 replaces it with the two pyramid
    // series.
    pyramid_year_cursor = 3;
    w.chart().add_series(SeriesKind::Line).add(1);
    w.Button1->click();
    const Chart& c = w.chart();
    // The window is maximised and flat, with an 18-point black title.
    EXPECT_TRUE(w.Button1->isVisible());
    EXPECT_TRUE(w.Button2->isVisible());
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(c.view3d());
    EXPECT_EQ(c.title_font().point_size, 18);
    EXPECT_EQ(c.title_font().colour, QColor(0, 0, 0));
    ASSERT_EQ(c.series_count(), 2);
    struct Expect {
        const char* title;
        QColor colour;
    };
    const Expect expect[] = {{"男性", QColor(0, 0, 255)}, {"女性", QColor(255, 0, 0)}};
    for (int i = 0; i < 2; ++i) {
        const auto& s = c.series(i);
        EXPECT_EQ(s.kind(), SeriesKind::HorizBar);
        EXPECT_EQ(s.title(), QString::fromUtf8(expect[i].title));
        EXPECT_EQ(s.colour(), expect[i].colour);
        EXPECT_EQ(s.bar_combination(), vantelo::chart::mbNone);
        EXPECT_FALSE(s.marks_visible());
        ASSERT_EQ(s.count(), 2);
        EXPECT_EQ(s.point(0).label, "0");
        EXPECT_EQ(s.point(1).label, "1+");  // the open last age of the projection
        EXPECT_EQ(s.drawn_colour(1), expect[i].colour);
    }
    EXPECT_TRUE(c.value_labels_magnitude());
}

TEST_F(PyramidTest, OneYearBackStepsFromTheLastYearAndWraps)
{
    pyramid_year_cursor = 3;  // as the viewer leaves it
    // Each step first shows the title without a year and no bars, pausing for pyramid_frame_delay.
    const Frame empty{pyramid_frame_delay, "年龄结构金字塔", {}, {}};
    struct Step {
        int year, j, cursor_after;
    };
    // Cursor 3 shows year index 2 (2003) and leaves 2; then index 1 (2002) leaves 1; then index 0
    // (2001) wraps the cursor to 3, so the fourth click shows 2003 again.
    for (Step s : {Step{2003, 2, 2}, Step{2002, 1, 1}, Step{2001, 0, 3}, Step{2003, 2, 2}}) {
        SCOPED_TRACE(s.year);
        EXPECT_EQ(click(w.Button1), (std::vector<Frame>{empty, year(0, s.year, s.j)}));
        EXPECT_EQ(pyramid_year_cursor, s.cursor_after);
    }
}

TEST_F(PyramidTest, ReplayShowsEveryYearThenTheLastAgain)
{
    pyramid_year_cursor = 1;
    // From cursor 1, the replay shows all three years with 300 ms pauses, then the last year again
    // without a pause, and leaves the cursor at 3.
    EXPECT_EQ(click(w.Button2), (std::vector<Frame>{year(300, 2001, 0), year(300, 2002, 1), year(300, 2003, 2),
                                                    year(0, 2003, 2)}));
    EXPECT_EQ(pyramid_year_cursor, 3);

    // With one year, the replay shows 2001 once with a pause and once more at the end, leaving the
    // cursor at 1.
    src.years = 1;
    EXPECT_EQ(click(w.Button2), (std::vector<Frame>{year(300, 2001, 0), year(0, 2001, 0)}));
    EXPECT_EQ(pyramid_year_cursor, 1);
}

TEST_F(PyramidTest, MaleBarsDrawBlueLeftOfTheFemaleRedBars)
{
    pyramid_year_cursor = 1;
    w.Button1->click();
    const auto layout = w.DBChart1->current_layout();
    const QImage image = w.DBChart1->render_to_image();
    ASSERT_EQ(layout.series.size(), 2u);
    for (int x = 0; x < 2; ++x) {
        const QRectF male = layout.series[0].bars.at(x).front;
        const QRectF female = layout.series[1].bars.at(x).front;
        // One pixel of slack where the male bar ends at the female bar's start.
        EXPECT_LE(male.right(), female.left() + 1);
        EXPECT_EQ(image.pixelColor(male.center().toPoint()), QColor(0, 0, 255));
        EXPECT_EQ(image.pixelColor(female.center().toPoint()), QColor(255, 0, 0));
    }
    // Age 1's bars (shares 0.20 and 0.40) are longer than age 0's (0.10 and 0.30).
    EXPECT_GT(layout.series[0].bars[1].front.width(), layout.series[0].bars[0].front.width());
}

TEST_F(PyramidTest, TheButtonsReadTheWorkspaceAtTheClick)
{
    pyramid_year_cursor = 3;
    w.Button1->click();
    // The first click moved the cursor from 3 to 2, so the second shows index 1 from the new base:
    // 2010 + 1 + 1 = 2012.
    src.base = 2010;  // a new projection ran meanwhile
    EXPECT_EQ(click(w.Button1).back(), year(0, 2012, 1));
}

TEST_F(PyramidTest, NoProjectedYearOrACursorOutsideTheYearsIsARangeError)
{
    // No projected years makes the replay a range error.
    src.years = 0;
    w.Button2->click();
    EXPECT_EQ(seam.message_texts(), QStringList{"Range check error"});

    seam.clear();
    src.years = 3;
    pyramid_year_cursor = 5;  // left by a longer projection
    w.Button1->click();
    EXPECT_EQ(seam.message_texts(), QStringList{"Range check error"});
    // The failing click leaves the cursor as it was.
    EXPECT_EQ(pyramid_year_cursor, 5);
}

TEST_F(ChartWindowTest, ShowFramePausesThroughTheSeam)
{
    TGraph w;
    // result_frame_delay pauses for 400 ms through the seam, while a delay of 0 records no pause.
    w.show_frame(result_frame_delay);
    w.show_frame(0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(seam.pauses, (std::vector<int>{400}));
}

}  // namespace
