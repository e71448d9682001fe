/*
 * Tests of the projection result viewer. A fixture fills the projection workspace with two years
 * over three ages and sets the single-region form's end year. It also replaces the window runner,
 * so each text report window that would be shown is recorded with its lines instead of being run.
 * Each test picks an indicator in the combo box, clicks a mode radio button and presses the show
 * button. It then checks the recorded reports, the chart window left in charts::Graph, the
 * scripted messages and the recorded pauses.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <map>

#include "charts/Graph_1.h"
#include "platform/chart/chart.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_services.h"
#include "projection/Single_Region_frm1.h"
#include "projection/pop_data_resultFrm1.h"
#include "projection/pop_result_Frm1.h"
#include "projection/projection_links.h"
#include "projection_table.h"
#include "tests/common/widget_events.h"

using namespace vantelo;
using namespace vantelo::projection;
using Lines = std::vector<std::string>;

namespace {

// A workspace as a run of two years from 2000 to 2002 over three ages leaves it.
struct ViewerFixture {
    // Declared first so the scripted services exist before the form and viewer are built and
    // outlive both, as members are built in declaration order and destroyed in reverse.
    ui::ScopedScriptedServices services;
    TSingle_Region_frm form;
    Tpop_result_Form1 viewer;
    std::vector<Lines> reports;  // the lines of every text window shown
    // Every text report window passed to the runner, in the order shown.
    std::vector<Tpop_data_resultForm1*> windows;

    ViewerFixture()
    {
        // Every result series is first sized to two zeros; only the series the tests read are then
        // given values.
        reset_projection_workspace();
        Single_Region_frm = &form;
        // An end year of 2002 with two projected years makes the reports label the years 2001 and
        // 2002, and the age structure 2002.
        form.findChild<QSpinBox*>("SpinEdit11")->setValue(2002);
        ProjectionWorkspace& ws = projection_workspace();
        ws.age_group_count = 3;
        ws.proj_year_count = 2;
        for (k_ar* s : ws.result_series()) s->assign(2, 0.0);
        ws.res_total_pop = {166362, 164684};
        // Shown in text as 2 and 4, rounded half to even, while a chart keeps 2.5.
        ws.res_births = {2.5, 3.5};
        // Share reports divide by the total: 0 / 166362 gives 0, and 82342 / 164684 gives 0.5.
        ws.res_pop_0_14 = {0, 82342};
        ws.res_male_15_64 = {5, 6};
        // 985.5 appears as 986 in the age structure report.
        ws.pop_male = {985.5, 10, 2};
        ws.pop_female = {1000, 11, 3};
        ws.res_parameters.assign(2, year_param_rec{});
        ws.res_pyramid_male = {{-0.2, -0.3}, {-0.2, -0.1}, {-0.1, -0.1}};
        ws.res_pyramid_female = {{0.2, 0.2}, {0.2, 0.2}, {0.1, 0.1}};
        // Returns 0 for every window without running it. For a text window it checks that the
        // global pop_data_resultForm1 already names it and that it is not the window recorded just
        // before.
        ui::set_window_runner([this](QWidget* d, bool) {
            if (auto* t = qobject_cast<Tpop_data_resultForm1*>(d)) {
                EXPECT_EQ(pop_data_resultForm1, t);  // the newest window is named before it shows
                EXPECT_TRUE(windows.empty() || windows.back() != t);
                windows.push_back(t);
                reports.push_back(t->lines());
            }
            return 0;
        });
    }
    ~ViewerFixture()
    {
        ui::set_window_runner({});
        Single_Region_frm = nullptr;
    }
    QComboBox* box() { return viewer.ComboBox1(); }
    // Chooses entry k as a user would, through test_events::pick.
    void choose(int k) { test_events::pick(box(), k); }
    void show_button() { viewer.BitBtn2()->click(); }
};

}  // namespace

TEST(ResultViewer, StartsWithTheTotalTextAndNoEntryChosen)
{
    ViewerFixture f;
    EXPECT_EQ(f.viewer.windowTitle(), "预测结果");
    EXPECT_EQ(f.box()->count(), 45);
    EXPECT_EQ(f.box()->currentIndex(), -1);
    EXPECT_EQ(f.box()->currentText(), "总人口数");
    EXPECT_TRUE(f.viewer.RadioButton12()->isChecked());
    f.show_button();
    ASSERT_EQ(f.reports.size(), 1u);
    // A report is an empty line, the indicator's title, then one line per year with four spaces
    // before the value.
    EXPECT_EQ(f.reports[0], (Lines{"", "总人口数", "2001    166362", "2002    164684"}));
    EXPECT_EQ(charts::pyramid_year_cursor, 2);
}

TEST(ResultViewer, TypedTextIsAnEntryOrRefused)
{
    ViewerFixture f;
    const auto type = [&](const QString& text) {
        f.box()->lineEdit()->setText(text);
        // setText alone does not emit textEdited, so the signal is sent by hand as typing would.
        emit f.box()->lineEdit()->textEdited(text);
    };
    f.choose(15);
    // Set to an odd value so that any change made by a refused request would show.
    charts::pyramid_year_cursor = 7;
    // text that names no entry: a message naming it, no window in any mode, nothing changed
    type("生率");
    EXPECT_EQ(f.viewer.selected_indicator(), -1);
    EXPECT_EQ(f.box()->count(), 45);  // typed text is never added
    charts::TGraph* before = charts::Graph;
    // Each of the three modes refuses the unknown text, which gives three messages and no windows.
    for (QRadioButton* mode : {f.viewer.RadioButton12(), f.viewer.RadioButton1(), f.viewer.RadioButton15()}) {
        mode->click();
        f.show_button();
    }
    EXPECT_TRUE(f.reports.empty());
    EXPECT_EQ(charts::Graph, before);
    EXPECT_EQ(charts::pyramid_year_cursor, 7);
    ASSERT_EQ(f.services.messages.size(), 3u);
    EXPECT_EQ(f.services.messages[0].kind, ui::ScriptedServices::Message::Information);
    EXPECT_EQ(f.services.messages[0].text, "“生率”不是列表中的指标：请从列表中选择一项指标。");

    // the exact text of an entry is that entry
    f.viewer.RadioButton12()->click();
    // Typing the exact text of an entry selects it, with no further message.
    type("出生人数");
    f.show_button();
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0], (Lines{"", "出生人数", "2001    2", "2002    4"}));
    EXPECT_EQ(f.services.messages.size(), 3u);
}

TEST(ResultViewer, ChosenEntriesGiveTheirReports)
{
    ViewerFixture f;
    f.choose(15);  // births, rounded half to even
    f.show_button();
    f.choose(21);  // the end year's age structure
    f.show_button();
    f.choose(6);   // share of ages 0-14
    f.show_button();
    ASSERT_EQ(f.reports.size(), 3u);
    EXPECT_EQ(f.reports[0], (Lines{"", "出生人数", "2001    2", "2002    4"}));
    // Rows give the age, then male and female counts rounded from pop_male and pop_female.
    EXPECT_EQ(f.reports[1],
              (Lines{"", "2002年 年龄结构", "年龄  男性        女性", "0  986   1000", "1  10   11", "2  2   3"}));
    EXPECT_EQ(f.reports[2], (Lines{"", "0--14岁人口比重", "2001    0", "2002    0.5"}));
    EXPECT_EQ(pop_data_resultForm1, f.windows.back());  // one window per request
}

TEST(ResultViewer, AShareOfAnEmptyYearEndsTheRequestBeforeAWindowShows)
{
    ViewerFixture f;
    // The total of 2002 is zero, so a share for that year divides by zero.
    projection_workspace().res_total_pop = {1, 0};
    projection_workspace().res_pop_elderly = {1, 1};
    f.choose(8);
    f.show_button();
    EXPECT_TRUE(f.reports.empty());
    EXPECT_EQ(f.services.message_texts(), QStringList{"Floating point division by zero"});
}

TEST(ResultViewer, ChartModesOpenChildWindows)
{
    ViewerFixture f;
    f.viewer.RadioButton15()->click();
    EXPECT_FALSE(f.viewer.RadioButton12()->isChecked());
    f.choose(15);
    f.show_button();
    charts::TGraph* bars = charts::Graph;
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->parent(), &f.viewer);
    ASSERT_EQ(bars->chart().series_count(), 1);
    EXPECT_EQ(bars->chart().series(0).count(), 2);
    EXPECT_EQ(bars->chart().series(0).point(0).value, 2.5);  // not rounded
    EXPECT_EQ(bars->chart().series(0).point(1).label, "2002");
    EXPECT_EQ(bars->chart().title_lines().join(""), "出生人数");
    // The bar chart records two pauses of 400.
    EXPECT_EQ(f.services.pauses, (std::vector<int>{400, 400}));

    // indicators without a chart say so, draw nothing and leave the newest chart window as it was
    QStringList refused;
    // Six indicators in each of two chart modes give twelve refusals, each naming the entry's own
    // text.
    for (QRadioButton* mode : {f.viewer.RadioButton1(), f.viewer.RadioButton15()})
        for (int k : {32, 33, 34, 35, 40, 44}) {
            mode->click();
            f.choose(k);
            f.show_button();
            refused << QStringLiteral("指标“%1”没有图形，可以用“数据显示”显示。").arg(f.box()->itemText(k));
        }
    EXPECT_EQ(f.services.message_texts(), refused);
    EXPECT_EQ(f.services.messages.front().kind, ui::ScriptedServices::Message::Information);
    EXPECT_EQ(charts::Graph, bars);
    // Refused requests draw nothing, so no pause is added.
    EXPECT_EQ(f.services.pauses.size(), 2u);
    f.services.messages.clear();

    // the age structure is a pyramid in both chart modes
    f.choose(21);
    f.show_button();
    ASSERT_NE(charts::Graph, bars);
    EXPECT_EQ(charts::Graph->parent(), &f.viewer);
    EXPECT_TRUE(charts::Graph->Button1->isVisibleTo(charts::Graph));
    EXPECT_EQ(charts::Graph->chart().title_lines().join(""), "2002 年龄结构金字塔");
    // The pyramid adds its own two pauses of 300 after the earlier two.
    EXPECT_EQ(f.services.pauses, (std::vector<int>{400, 400, 300, 300}));
    EXPECT_TRUE(f.reports.empty());
}

TEST(ResultViewer, CancelWhitensTheMainGridAndCloses)
{
    ViewerFixture f;
    ProjectionTable table(3, [](int) { return InputRow{1, 1, 0.1, 0.1, 0}; });
    std::map<QString, QColor> colours;
    // The link gives the viewer the grid and a callback that records each column's colour by name.
    // It is cleared right after the click.
    set_main_window_link({&table.table, [&](const QString& n, const QColor& c) { colours[n] = c; }});
    f.viewer.show();
    f.viewer.BitBtn1()->click();
    set_main_window_link({});
    EXPECT_EQ(colours.size(), 6u);  // every column of the table, whatever its colour was
    for (const auto& [name, c] : colours) EXPECT_EQ(c, QColor(255, 255, 255)) << name.toStdString();
    EXPECT_FALSE(f.viewer.isVisible());
    EXPECT_EQ(f.viewer.result(), QDialog::Rejected);
}
