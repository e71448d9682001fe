// The scatter and the age-pyramid dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "charts/Age_stru_frm1.h"
#include "charts/Piont_def_frm1.h"
#include "charts/chart_definition_dialog.h"
#include "charts/scatter_Frm1.h"
#include "dialog_fixture.h"
#include "platform/chart/color.h"
#include "platform/ui/spin_edit.h"
#include "tests/common/widget_events.h"

using namespace vantelo;
using namespace vantelo::charts;
using namespace chart_dialog_tests;

namespace {

class ScatterDialog : public DialogTest {
protected:
    // The three-record table; the tests below read its 男性 column as 3, 5, 2, its 女性 column as 50,
    // 50, 60 and its 缺失 column as 7, empty, 9, as their expectations show.
    ChartTable data{three_rows()};
    std::unique_ptr<Tscatter_Frm> d;

    ScatterDialog()
    {
        d = std::make_unique<Tscatter_Frm>();
        // The list box is filled from the table's field names before any arrow is pressed.
        d->fill_fields(data.field_names());
        set_radio_index(d->RadioGroup1, 0);
    }
    // The user clicks the field, then the ">>>" button.
    void choose(const QString& field, QPushButton* button)
    {
        // An exact match must give one item, or the test stops here.
        const auto found = d->ListBox1->findItems(field, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        d->ListBox1->setCurrentItem(found[0]);
        // The arrow copies the current item into its own box: Button4 fills Edit4, the value
        // field; Button5 fills Edit5, the position field; Button1 fills Edit6, the label field.
        button->click();
    }
};

TEST_F(ScatterDialog, OneFieldAgainstAnotherWithoutLegend)
{
    choose("女性", d->Button4);
    choose("男性", d->Button5);
    EXPECT_EQ(d->Edit4->text(), "女性");
    EXPECT_EQ(d->Edit5->text(), "男性");
    // BitBtn2 builds the chart; with no message, the chart is taken from the recorded window.
    d->BitBtn2->click();
    EXPECT_TRUE(services.messages.empty()) << services.message_texts().join("|").toStdString();
    chart::Chart& c = only_chart();
    EXPECT_FALSE(c.legend_visible());
    EXPECT_TRUE(c.view3d());
    // The scatter's chart window has no parent, unlike the pyramid's.
    EXPECT_EQ(Graph->parentWidget(), nullptr);
    ASSERT_EQ(c.series_count(), 1);
    const chart::Series& s = c.series(0);
    EXPECT_EQ(s.kind(), chart::SeriesKind::Point);
    ASSERT_EQ(s.count(), 3);
    // Each point's x comes from 男性 in Edit5 and its value from 女性 in Edit4.
    const double xs[] = {3, 5, 2}, ys[] = {50, 50, 60};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.point(i).x, xs[i]);
        EXPECT_EQ(s.point(i).value, ys[i]);
    }
    EXPECT_FALSE(s.marks_visible());
    // With no size typed in, the pointer is 4 wide.
    EXPECT_EQ(s.pointer_width(), 4);
}

TEST_F(ScatterDialog, PointsCarryLabelsOnlyWhenShowLabelsIsChecked)
{
    choose("女性", d->Button4);
    choose("男性", d->Button5);
    choose("名称", d->Button1);
    d->BitBtn2->click();
    {
        // Without the check box, a label field is chosen but no labels are stored.
        const chart::Series& s = only_chart().series(0);
        EXPECT_FALSE(s.marks_visible());
        EXPECT_FALSE(s.has_labels());
    }
    // Clears the recorded windows, so the second click's window is the only one left.
    shown.clear();
    d->CheckBox1->setChecked(true);
    d->BitBtn2->click();
    const chart::Series& s = only_chart().series(0);
    EXPECT_TRUE(s.marks_visible());
    ASSERT_EQ(s.count(), 3);
    EXPECT_EQ(s.point(0).label, "甲");
    EXPECT_EQ(s.point(1).label, "乙");
    EXPECT_EQ(s.point(2).label, "丙");
}

// ">>>" before a field is clicked: each button says to pick a field and leaves its box alone.
TEST_F(ScatterDialog, ArrowWithoutCurrentItemSaysToPickAField)
{
    d->Edit4->setText("男性");
    d->Edit5->setText("年龄");
    // Row -1 leaves no current item.
    d->ListBox1->setCurrentRow(-1);
    for (QPushButton* b : {d->Button4, d->Button5, d->Button1}) b->click();
    const QString pick = "没有选定变量.\n请先在“变量选择”列表中点选一个变量, 再按“>>>”.";
    EXPECT_EQ(services.message_texts(), QStringList({pick, pick, pick}));
    for (const auto& m : services.messages) EXPECT_EQ(m.kind, ui::ScriptedServices::Message::Information);
    EXPECT_EQ(d->Edit4->text(), "男性");
    EXPECT_EQ(d->Edit5->text(), "年龄");
    EXPECT_EQ(d->Edit6->text(), "");
}

TEST_F(ScatterDialog, AnyFieldTypeCanBeChosenButATextValueIsAConversionError)
{
    // The arrow copies a text field without complaint; the failure comes only when 甲 is read as a
    // number.
    choose("名称", d->Button4);  // no type check
    EXPECT_EQ(d->Edit4->text(), "名称");
    d->BitBtn2->click();
    // No window is shown when the conversion fails.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(services.message_texts(), QStringList{"'甲' is not a valid floating point value"});
}

// An empty field reads 0, as in the other charts, whether it gives the values or the positions.
TEST_F(ScatterDialog, AnEmptyFieldReadsZero)
{
    struct Case {
        const char* name;
        const char* y_field;
        const char* x_field;
        double xs[3], ys[3];
    } cases[] = {
        {"values", "缺失", "男性", {3, 5, 2}, {7, 0, 9}},
        {"positions", "女性", "缺失", {7, 0, 9}, {50, 50, 60}},
    };
    // In the first case the empty middle record gives the middle value 0; in the second it gives
    // the middle x 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        choose(c.y_field, d->Button4);  // the middle record is empty
        choose(c.x_field, d->Button5);
        d->BitBtn2->click();
        EXPECT_TRUE(services.messages.empty()) << services.message_texts().join("|").toStdString();
        const chart::Series& s = only_chart().series(0);
        ASSERT_EQ(s.count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.point(i).x, c.xs[i]) << i;
            EXPECT_EQ(s.point(i).value, c.ys[i]) << i;
        }
    }
}

TEST_F(ScatterDialog, ShapeAndSizeApartFromThePointDialog)
{
    choose("女性", d->Button4);
    test_events::pick_text(d->ComboBox2, "星形");
    // Picking 星形 stores 6 in scatter_point_style and leaves point_style, the point dialog's
    // setting, at 0.
    EXPECT_EQ(scatter_point_style, 6);
    EXPECT_EQ(point_style, 0);
    d->SpinEdit1->set_text("7");
    d->BitBtn2->click();
    const chart::Series& s = only_chart().series(0);
    // Style 6 shows as psStar.
    EXPECT_EQ(s.pointer_style(), chart::psStar);
    EXPECT_EQ(s.pointer_width(), 7);

    shown.clear();
    // A typed size of 0 is refused with an error, and no window opens.
    d->SpinEdit1->set_text("0");
    d->BitBtn2->click();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(services.message_texts(), QStringList{"Pointer size must be greater than zero"});
}

class PyramidDialog : public DialogTest {
protected:
    std::unique_ptr<TAge_stru_frm> open(ChartTable& t)
    {
        // Each test builds its own table and dialog; the fields are filled, but no arrow is
        // pressed.
        auto w = std::make_unique<TAge_stru_frm>();
        w->fill_fields(t.field_names());
        return w;
    }
};

TEST_F(PyramidDialog, SharesOfTheJointTotalInTwoHorizontalBarSeries)
{
    // Two records whose 男性 and 女性 columns hold 60, 40 and 50, 50, summing to 200.
    ChartTable t({{0, 60, 50, 0, "a", 1}, {1, 40, 50, 0, "b", 1}});
    auto d = open(t);
    // Rows are chosen directly, then the arrows copy them into Edit2 and Edit3.
    d->ListBox1->setCurrentRow(1);  // 男性
    d->Button4->click();
    d->ListBox1->setCurrentRow(2);  // 女性
    d->Button5->click();
    d->Edit1->setText("金字塔");
    // The dialog takes the title size from title_font_size but does not apply axis_font_size.
    title_font_size = 16;
    axis_font_size = 14;
    d->BitBtn2->click();
    EXPECT_TRUE(services.messages.empty()) << services.message_texts().join("|").toStdString();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].modal);
    auto* g = qobject_cast<TGraph*>(shown[0].window.data());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g, Graph);
    EXPECT_EQ(g->parentWidget(), d.get());  // owned by the dialog
    // The pyramid window is shown modal and not maximised.
    EXPECT_FALSE(g->windowState() & Qt::WindowMaximized);
    chart::Chart& c = g->chart();
    EXPECT_FALSE(c.view3d());
    EXPECT_TRUE(c.legend_visible());
    EXPECT_EQ(c.title_lines(), QStringList{"金字塔"});
    EXPECT_EQ(c.title_font().point_size, 16);
    EXPECT_NE(c.bottom_axis_font().point_size, 14);  // the axis fonts are left alone
    ASSERT_EQ(c.series_count(), 2);
    const chart::Series& male = c.series(0);
    const chart::Series& female = c.series(1);
    EXPECT_EQ(male.title(), "男性");
    EXPECT_EQ(female.title(), "女性");
    EXPECT_EQ(male.kind(), chart::SeriesKind::HorizBar);
    EXPECT_EQ(male.bar_combination(), chart::mbNone);
    EXPECT_FALSE(male.marks_visible());
    EXPECT_FALSE(female.marks_visible());
    // color_from_bgr reads the value in BGR order, so 0xFF0000 is blue and 0x0000FF red.
    const QColor blue = chart::color_from_bgr(0xFF0000), red = chart::color_from_bgr(0x0000FF);
    // total 200: -60/200, -40/200; 50/200, 50/200; labels are the record numbers
    EXPECT_EQ(values(male), (std::vector<double>{-0.3, -0.2}));
    EXPECT_EQ(values(female), (std::vector<double>{0.25, 0.25}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(male.point(i).label, QString::number(i));
        EXPECT_EQ(female.point(i).label, QString::number(i));
        EXPECT_EQ(male.drawn_colour(i), blue);
        EXPECT_EQ(female.drawn_colour(i), red);
    }
}

TEST_F(PyramidDialog, ArrowsTakeOnlyNumericFields)
{
    ChartTable t(three_rows());
    auto d = open(t);
    d->Edit2->setText("男性");
    // A text field is refused without a message, so Edit2 keeps 男性; the currency field tried next
    // is accepted.
    d->ListBox1->setCurrentRow(4);  // 名称, text
    d->Button4->click();
    EXPECT_EQ(d->Edit2->text(), "男性");
    d->ListBox1->setCurrentRow(3);  // 收入, currency
    d->Button4->click();
    EXPECT_EQ(d->Edit2->text(), "收入");
    EXPECT_TRUE(services.messages.empty());
    // With no field selected each button says to pick one and leaves its box alone.
    d->Edit3->setText("女性");
    d->ListBox1->setCurrentRow(-1);
    d->Button4->click();
    // A current row with its selection cleared counts as no field picked, like row -1.
    d->ListBox1->setCurrentRow(1);
    d->ListBox1->clearSelection();
    d->Button5->click();
    const QString pick = "没有选定变量.\n请先在“变量选择”列表中点选一个变量, 再按“>>>”.";
    EXPECT_EQ(services.message_texts(), QStringList({pick, pick}));
    for (const auto& m : services.messages) EXPECT_EQ(m.kind, ui::ScriptedServices::Message::Information);
    EXPECT_EQ(d->Edit2->text(), "收入");
    EXPECT_EQ(d->Edit3->text(), "女性");
}

TEST_F(PyramidDialog, BadFieldsEndTheActionBeforeAnyWindow)
{
    struct Case {
        const char* name;
        const char* male;
        const char* female;
        std::vector<Row> rows;
        const char* message;
    } cases[] = {
        {"empty field", "男性", "缺失", three_rows(), "Invalid variant type conversion"},
        {"text that is not a number", "名称", "女性", three_rows(), "Invalid variant type conversion"},
        {"total of zero", "男性", "女性", {{0, 0, 0, 0, "a", 1}, {1, 0, 0, 0, "b", 1}}, "Floating point division by zero"},
        {"unknown field", "男性", "无此", three_rows(), "Field '无此' not found"},
        {"empty box", "", "女性", three_rows(), "Field '' not found"},
    };
    // Fields are typed straight into the boxes, bypassing the arrows' type check; two zero columns
    // make a total of zero, so the shares divide by zero.
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        shown.clear();
        services.clear();
        // Graph is reset, so the check after the click shows whether this case made a window.
        Graph = nullptr;
        ChartTable t(tc.rows);
        auto d = open(t);
        d->Edit2->setText(QString::fromUtf8(tc.male));
        d->Edit3->setText(QString::fromUtf8(tc.female));
        d->BitBtn2->click();
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(Graph, nullptr);  // no window made
        EXPECT_EQ(services.message_texts(), QStringList{QString::fromUtf8(tc.message)});
    }
}

TEST_F(PyramidDialog, NoRecordsShowAnEmptyChart)
{
    // An empty table still makes the window, with two series that hold no points.
    ChartTable t({});
    auto d = open(t);
    d->Edit2->setText("男性");
    d->Edit3->setText("女性");
    d->BitBtn2->click();
    expect_empty_series(2);
}

}  // namespace
