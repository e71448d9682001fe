// The projection form runs on exactly what it shows: a field list counts only while its field is
// loaded, a table the projection cannot take is refused at load, messages say where the problem
// is, and the parameter report states what the run used.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <map>
#include <memory>

#include "form_fixture.h"
#include "tests/projection_engine/run_fixture.h"

using namespace vantelo;
using namespace vantelo::projection;

namespace {

struct Form : SingleRegionFormFixture {
    using SingleRegionFormFixture::SingleRegionFormFixture;
    // The user types over the list's text and presses Enter.
    void type(const char* box, const QString& text, bool enter = true)
    {
        QLineEdit* edit = list(box)->lineEdit();
        test_events::type_over(edit, text);
        if (enter) QTest::keyClick(edit, Qt::Key_Return);
    }
};

}  // namespace

// A name typed into a list is loaded when its editing finishes; a name the table lacks is
// refused there, naming the list, and the list stays not loaded: 开始预测 refuses instead of
// projecting from what the workspace held before.
TEST(LoadedFields, TypedNamesLoadWhenEditingFinishes)
{
    Form f;
    f.choose_all();
    f.type("ComboBox2", "女性人口");
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    EXPECT_EQ(projection_workspace().pop_male[0], 1000);  // the female column, as typed
    EXPECT_EQ(f.colours["女性人口"], QColor(255, 0, 0));

    f.type("ComboBox2", "男性人口x");
    EXPECT_EQ(f.services.message_texts(),
              QStringList{"“男性年龄别人口数”中的“男性人口x”不是当前表的字段，请从列表中选择一个字段。"});
    EXPECT_EQ(f.colours["女性人口"], QColor(255, 255, 255));  // the list's mark is cleared

    f.services.clear();
    f.run();
    EXPECT_EQ(f.services.message_texts(), QStringList{"“男性年龄别人口数”的字段“男性人口x”没有读入，请重新选择该字段。"});
    EXPECT_FALSE(f.viewer);

    // a text typed but not yet loaded (its editing not finished) does not count either
    f.choose("ComboBox2", "男性人口");
    f.type("ComboBox4", "女性死亡率", false);
    f.services.clear();
    f.run();
    EXPECT_EQ(f.services.message_texts(), QStringList{"“男性年龄别死亡率”的字段“女性死亡率”没有读入，请重新选择该字段。"});
    EXPECT_FALSE(f.viewer);
}

// A load that fails leaves its list not loaded, whatever the workspace now holds; the colour it
// gave the main grid goes.
TEST(LoadedFields, AFailedLoadLeavesTheListNotLoaded)
{
    struct Case {
        const char* name;
        std::function<InputRow(int)> row;
        const char* box;
        const char* field;
        const char* list_name;
    } cases[] = {
        {"a negative population", [](int x) { InputRow r = plain_row(x); if (x == 7) r.male = -3; return r; },
         "ComboBox2", "男性人口", "男性年龄别人口数"},
        {"a death rate of 0", [](int x) { InputRow r = plain_row(x); if (x == 9) r.m_female = 0; return r; },
         "ComboBox5", "女性死亡率", "女性年龄别死亡率"},
        {"a fertility rate above 1", [](int x) { InputRow r = plain_row(x); if (x == 30) r.fertility = 2; return r; },
         "ComboBox6", "年龄别生育率", "1 孩年龄别生育率"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form f(c.row);
        f.choose_all();
        EXPECT_EQ(f.services.message_texts(), QStringList{"数据格式不正确."});
        EXPECT_EQ(f.colours[QString::fromUtf8(c.field)], QColor(255, 255, 255));
        f.services.clear();
        f.run();
        EXPECT_EQ(f.services.message_texts(),
                  QStringList{QStringLiteral("“%1”的字段“%2”没有读入，请重新选择该字段。")
                                  .arg(QString::fromUtf8(c.list_name), QString::fromUtf8(c.field))});
        EXPECT_FALSE(f.viewer);
    }
}

// A table of fewer than 71 ages is refused when a field is chosen, before anything is read.
TEST(LoadedFields, ATableOfFewerThan71AgesIsRefusedAtLoad)
{
    Form f(plain_row, 70);
    projection_workspace().age_group_count = 81;
    f.choose("ComboBox4", "男性死亡率");
    EXPECT_EQ(f.services.message_texts(),
              QStringList{"当前表只有70条记录，人口预测需要每岁一条记录、至少71个年龄组（0至70岁）。"});
    EXPECT_EQ(projection_workspace().age_group_count, 81);
    EXPECT_TRUE(projection_workspace().death_rate_male.empty());
    EXPECT_TRUE(f.colours.empty());
}

// Choosing parity 1 again keeps parity 2, which its list and TFR row still show, in the run:
// the total TFR row and the rates projected hold both.
TEST(LoadedFields, ReloadingTheFirstParityKeepsTheSecond)
{
    Form f;
    f.choose_all();
    f.choose("ComboBox10", "年龄别生育率");
    f.choose("ComboBox6", "年龄别生育率");
    EXPECT_EQ(f.cell(8, 1, 1), "3");
    f.run();
    ASSERT_TRUE(f.viewer) << f.services.message_texts().join("|").toStdString();
    const ProjectionWorkspace& ws = projection_workspace();
    // age 20: TFR 1.5 times the share ".03333333", for each of the two parities
    EXPECT_NEAR(ws.asfr[20][0], 2 * 1.5 * 0.03333333, 1e-15);
    // the parameter report's TFR is the total of the parities the run used
    for (int y = 0; y < 10; ++y) EXPECT_EQ(ws.res_parameters[y][0], 3.0) << y;
}

// With two parities loaded, the grids laid again for a later end year keep both in the run.
TEST(LoadedFields, TwoParitiesStayLoadedThroughAChangeOfYears)
{
    Form f;
    f.choose_all();
    f.choose("ComboBox10", "年龄别生育率");
    auto* end = f.form->findChild<QSpinBox*>("SpinEdit11");
    end->setValue(2012);
    emit end->editingFinished();
    f.form->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    EXPECT_EQ(f.cell(8, 12, 1), "3");
    f.run();
    ASSERT_TRUE(f.viewer) << f.services.message_texts().join("|").toStdString();
    const ProjectionWorkspace& ws = projection_workspace();
    ASSERT_EQ(ws.proj_year_count, 12);
    EXPECT_NEAR(ws.asfr[20][11], 2 * 1.5 * 0.03333333, 1e-15);
}

// Fertility at ages outside 15..49 (which the projection leaves out of the births) is said at
// load; the pattern is laid over 15..49 so that it sums to 1 and the table's TFR is projected.
TEST(LoadedFields, FertilityOutside15To49IsLaidOverTheChildbearingAges)
{
    Form f([](int x) {
        InputRow r = plain_row(x);
        if (x >= 12 && x <= 14) r.fertility = 0.05;  // TFR 33 x 0.05 = 1.65, 1.5 of it at 20..49
        return r;
    });
    f.choose_all();
    ASSERT_EQ(f.services.messages.size(), 1u);
    EXPECT_EQ(f.services.messages[0].text,
              "“1 孩年龄别生育率”的字段“年龄别生育率”在15至49岁以外有生育率（合计0.15，总和生育率为1.65）。"
              "预测只计算15至49岁妇女的生育：生育模式已按15至49岁的生育率重新分布，合计为1，总和生育率仍为1.65。");
    EXPECT_EQ(f.cell(1, 1, 1), "1.65");
    EXPECT_EQ(f.cell(4, 1, 6), ".03333333");  // age 20: 0.05/1.5
    EXPECT_EQ(f.cell(4, 1, 36), "1");
    f.services.clear();
    f.run();
    ASSERT_TRUE(f.viewer) << f.services.message_texts().join("|").toStdString();
    EXPECT_NEAR(projection_workspace().asfr[20][0], 1.65 * 0.03333333, 1e-15);
}

// Messages of the grids say where: the tab, the row and the calendar year.
TEST(LoadedFields, GridMessagesSayWhere)
{
    {
        Form f;
        f.choose_all();
        f.form->grid(2)->set_cell(3, 1, "abc");
        f.run();
        EXPECT_EQ(f.services.message_texts(),
                  QStringList{"'abc' is not a valid floating point value（“性别比”页，“性别比”行，2003年）"});
        EXPECT_FALSE(f.viewer);
    }
    Form f;
    f.choose_all();
    // exponential interpolation over a pattern age with no fertility (0.0 at both ends)
    f.form->findChild<QRadioButton*>("RadioButton12")->setChecked(true);
    f.form->findChild<QPushButton*>("Button4")->click();
    ASSERT_EQ(f.services.messages.size(), 1u);
    EXPECT_EQ(f.services.messages[0].text,
              "Invalid floating point operation（“1孩生育模式”页，“15”行，2001年至2010年）");
}

// A life-expectancy target no shift of the table's mortality reaches names the sex, the year and
// the highest e0 reachable: everyone alive to the open last age 80, which they then live for
// 1/m(80) years, so 80 + 1/m(80).
// Below the lowest: nobody survives the first year, who lives a(0) of it, a(0) = 0.0425 + 2.875 q0.
TEST(LoadedFields, ATargetOutOfReachNamesSexYearAndTheHighestE0)
{
    const double highest = 80 + 1 / (0.0005 + 0.00005 * std::exp(0.09 * 80));
    const double lowest = 0.0425 + 2.875 * (1 - std::exp(-0.025));
    struct Case {
        const char* target;
        QString bound;
    } cases[] = {{"200", QStringLiteral("最高为 %1").arg(highest, 0, 'f', 2)},
                 {"0.05", QStringLiteral("最低为 %1").arg(lowest, 0, 'f', 2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Form f(rising_row);
        f.choose_all();
        f.form->grid(3)->set_cell(3, 1, c.target);
        f.run();
        EXPECT_EQ(f.services.message_texts(),
                  QStringList{QStringLiteral("期望寿命设定超出范围！请重新设定。\n男性 2003年的设定值 %1 超出范围："
                                             "本表死亡率所能达到的出生预期寿命%2。")
                                  .arg(c.target, c.bound)});
        EXPECT_FALSE(f.viewer);
    }
}

TEST(LoadedFields, AnUrbanShareOutsideZeroToOneIsRefused)
{
    Form f;
    f.choose_all();
    f.form->findChild<QLineEdit*>("Edit1")->setText("26");
    f.run();
    EXPECT_EQ(f.services.message_texts(),
              QStringList{"“城镇化”页的起始年城镇人口比重为26，应在0到1之间（例如26%填0.26）。"});
    EXPECT_FALSE(f.viewer);
}

// The parameter report states the e(0) of the life tables each year used: with final
// survivorship curves, the base e(0) moved linearly to the final curve's; with targets, the
// targets.
TEST(LoadedFields, TheParameterReportStatesTheLifeExpectancyUsed)
{
    {
        Form f;
        f.choose_all();
        ProjectionWorkspace& ws = projection_workspace();
        const auto a_male = projection::testing::independent_sep_factors(ws.death_rate_male, Sex::male);
        const auto a_female = projection::testing::independent_sep_factors(ws.death_rate_female, Sex::female);
        const double base_male = projection::testing::e0_of_column(ws.lt_survivors_male, 0, a_male);
        const double base_female = projection::testing::e0_of_column(ws.lt_survivors_female, 0, a_female);
        // A final curve of 1000 at every age (the female population's column): L = 1000 at ages
        // 0..79 and, for the open last age, 1000 times the base curve's L(80)/l(80) = 1/m(80).
        const double final_male = 1000 * (80 + 1 / 0.01), final_female = 1000 * (80 + 1 / 0.008);
        f.form->findChild<QRadioButton*>("RadioButton6")->click();
        f.choose("ComboBox8", "女性人口");
        f.choose("ComboBox9", "女性人口");
        f.run();
        ASSERT_TRUE(f.viewer) << f.services.message_texts().join("|").toStdString();
        for (int y = 0; y < 10; ++y) {
            EXPECT_NEAR(ws.res_parameters[y][1], base_male + (final_male - base_male) * (y + 1) / 10, 1e-4) << y;
            EXPECT_NEAR(ws.res_parameters[y][2], base_female + (final_female - base_female) * (y + 1) / 10, 1e-4) << y;
        }
    }
    Form f(rising_row);
    f.choose_all();
    for (int c = 1; c <= 10; ++c) f.form->grid(3)->set_cell(c, 1, QString::number(70 + 0.5 * c));
    f.run();
    ASSERT_TRUE(f.viewer) << f.services.message_texts().join("|").toStdString();
    const ProjectionWorkspace& ws = projection_workspace();
    const auto a_male = projection::testing::independent_sep_factors(ws.death_rate_male, Sex::male);
    for (int y = 0; y < 10; ++y) {
        EXPECT_NEAR(ws.res_parameters[y][1], 70 + 0.5 * (y + 1), 1e-8) << y;
        EXPECT_NEAR(projection::testing::e0_of_column(ws.lt_survivors_male, y, a_male), ws.res_parameters[y][1], 1e-8) << y;
    }
}

// A text column read as numbers ends its load with the conversion error; the list is not loaded.
TEST(LoadedFields, ATextColumnLeavesTheListNotLoaded)
{
    ui::ScopedScriptedServices services;
    vantelo::test_support::TempDir dir{"vantelo-text-column"};
    const std::string path = (dir.path() / "notes.db").string();
    db::execute_statement("Create table \"" + path + "\" (男性人口 Float,说明 Char(8))");
    db::Dataset table;
    table.set_table_name(path);
    table.open();
    for (int x = 0; x < 81; ++x) {
        table.append();
        table.field(0).set_as_float(1000);
        table.field(1).set_as_string("n/a");
        table.post();
    }
    table.first();
    reset_projection_workspace();
    set_main_window_link({&table, {}});
    std::unique_ptr<TSingle_Region_frm> form(new_single_region_form(nullptr, main_table_field_names()));
    ASSERT_TRUE(test_events::pick_text(form->findChild<QComboBox*>("ComboBox3"), "说明"));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "'n/a' is not a valid floating point value");
    EXPECT_EQ(services.messages[0].kind, ui::ScriptedServices::Message::Error);
    services.clear();
    form->findChild<QPushButton*>("BitBtn2")->click();
    EXPECT_EQ(services.message_texts(), QStringList{"“女性年龄别人口数”的字段“说明”没有读入，请重新选择该字段。"});
    form.reset();
    set_main_window_link({});
    table.close();
}
