/*
 * Tests of the single-region projection form, each run on a FormFixture that opens the form over a
 * prepared 81-age table. Tests drive widgets by object name, pick main-table fields with choose(),
 * and type cells with set_cell(col, row, text). They read results back through f.cell(grid, col,
 * row), the colour each field's main-table column got (f.colours), the scripted services' messages
 * and dialog answers, and projection_workspace(). Loading fields fills the grids and the workspace
 * that a run then reads. Finishing a year edit re-lays the grids. The run button checks every
 * loaded field and grid cell before any viewer opens.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "form_fixture.h"
#include "tests/common/gbk_folder.h"
#include "tests/projection_engine/run_fixture.h"

using namespace vantelo;
using namespace vantelo::projection;

namespace {

// Opens the form the way the menu command does, on a prepared table, with `years_before`
// projected years in the workspace.
struct FormFixture : SingleRegionFormFixture {
    // Forwards the row generator, a table of 81 ages, and the number of projected years already in
    // the workspace before the form opens.
    explicit FormFixture(int years_before = 0, const std::function<InputRow(int)>& row = plain_row)
        : SingleRegionFormFixture(row, 81, years_before)
    {
    }
};

}  // namespace

// The grids get one column per projected year after the label column 0, so their width follows the
// workspace's year count at opening.
TEST(ProjectionLauncher, LaysOutTheGridsForTheYearsLeftBefore)
{
    {
        // With no projected years, every grid is just its label column.
        FormFixture f(0);
        ASSERT_TRUE(f.form);
        EXPECT_EQ(f.form->windowTitle(), "人口预测");
        // no projected years yet: the grids hold only their labels
        EXPECT_EQ(f.form->grid(2)->col_count(), 1);
        EXPECT_EQ(f.cell(2, 0, 1), "性别比");
        EXPECT_EQ(f.cell(4, 0, 36), "合计");
        EXPECT_EQ(f.cell(5, 0, 3), "死亡率");
    }
    FormFixture f(10);
    // Grids 1 to 8 each hold one label column plus ten year columns, 2001 in column 1 through 2010
    // in column 10.
    for (int g : {1, 2, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(f.form->grid(g)->col_count(), 11) << g;
    EXPECT_EQ(f.cell(1, 1, 0), "2001");
    EXPECT_EQ(f.cell(1, 10, 0), "2010");
    EXPECT_EQ(f.cell(1, 3, 3), "0.0");
    EXPECT_EQ(f.cell(1, 0, 3), ">=3孩总和生育率");
    // Grid 6's rows 1 to 35 are ages 15 to 49, and row 36 is the total.
    EXPECT_EQ(f.cell(6, 0, 1), "15");
    EXPECT_EQ(f.cell(6, 0, 35), "49");
    EXPECT_EQ(f.cell(7, 10, 36), "0.0");
    EXPECT_EQ(f.cell(3, 0, 2), "女性");
}

// Default start and end years, default radio choices, and the preset lists shown before any field
// is chosen.
TEST(ProjectionForm, DefaultsAndLists)
{
    FormFixture f;
    EXPECT_EQ(f.find<QSpinBox>("SpinEdit10")->value(), 2000);
    EXPECT_EQ(f.find<QSpinBox>("SpinEdit11")->value(), 2010);
    EXPECT_TRUE(f.find<QRadioButton>("RadioButton16")->isChecked());
    EXPECT_TRUE(f.find<QRadioButton>("RadioButton7")->isChecked());
    // The final-survivorship lists and the parity 2 and 3 lists start disabled; the options and
    // loads below enable them.
    for (const char* n : {"ComboBox8", "ComboBox9", "ComboBox10", "ComboBox11"})
        EXPECT_FALSE(f.find<QComboBox>(n)->isEnabled()) << n;
    auto* list = f.find<QComboBox>("ComboBox2");
    EXPECT_EQ(list->count(), 6);
    // Because no item is current, no loader has run and no main-table column is coloured yet.
    EXPECT_EQ(list->currentIndex(), -1);  // filled, no item chosen, no loader run
    EXPECT_TRUE(list->currentText().isEmpty());
    EXPECT_TRUE(f.colours.empty());
    auto* tfr = f.find<QComboBox>("ComboBox1");
    auto* e0 = f.find<QComboBox>("ComboBox7");
    // The TFR and e0 preset lists each offer 36 regions, and the first is the current one.
    ASSERT_EQ(tfr->count(), 36);
    ASSERT_EQ(e0->count(), 36);
    EXPECT_EQ(tfr->currentText(), "2000年世界平均总和生育率 2.8");
    EXPECT_EQ(tfr->itemText(1), "较发达地区:1.6");
    EXPECT_EQ(tfr->itemText(9), "   中国:1.8");
    EXPECT_EQ(tfr->itemText(30), "北美洲:2.0");
    EXPECT_EQ(e0->itemText(0), "2000年世界平均出生预期寿命:  男:65 女:69");
    EXPECT_EQ(e0->itemText(1), "发达地区:   男:72 女:79");
    EXPECT_EQ(e0->itemText(35), "   新西兰:   男:74 女:80");
    EXPECT_EQ(f.find<QTabWidget>("PageControl1")->count(), 9);
    EXPECT_EQ(f.find<QTabWidget>("PageControl1")->tabText(6), ">=3孩生育模式");
}

// Each list's loader writes its derived rows into the grids and marks its field's main-table
// column with that list's own colour.
TEST(ProjectionForm, LoadersFillTheGridsAndColourTheColumns)
{
    FormFixture f;
    f.choose("ComboBox2", "男性人口");
    f.choose("ComboBox3", "女性人口");
    ProjectionWorkspace& ws = projection_workspace();
    EXPECT_EQ(ws.age_group_count, 81);
    // Although the fixture opened with no projected years, loading lays out the ten years of the
    // default 2000 to 2010 span.
    EXPECT_EQ(ws.proj_year_count, 10);
    // 1050 boys per 1000 girls at age 0
    EXPECT_EQ(f.cell(2, 1, 1), "105");
    // The same ratio is laid into every projected column through 2010.
    EXPECT_EQ(f.cell(2, 10, 1), "105");
    EXPECT_EQ(f.cell(2, 10, 0), "2010");
    EXPECT_EQ(f.cell(5, 4, 2), "0.0");
    EXPECT_EQ(f.colours["男性人口"], QColor(255, 0, 0));
    EXPECT_EQ(f.colours["女性人口"], QColor(0, 0, 255));

    // Loading male death rates fills grid 3's male row with the base e0 text that is kept in the
    // workspace.
    f.choose("ComboBox4", "男性死亡率");
    EXPECT_EQ(f.cell(3, 0, 1), "男性");
    EXPECT_EQ(f.cell(3, 5, 1), QString::fromStdString(ws.base_e0_male_text));
    EXPECT_FALSE(ws.base_e0_male_text.empty());
    EXPECT_EQ(f.colours["男性死亡率"], QColor(0, 128, 128));

    f.choose("ComboBox6", "年龄别生育率");
    EXPECT_EQ(f.cell(1, 0, 1), "1孩总和生育率");
    // The parity 1 TFR, 1.5 here, appears both in grid 1 and in grid 8's total row.
    EXPECT_EQ(f.cell(1, 3, 1), "1.5");
    EXPECT_EQ(f.cell(8, 3, 1), "1.5");
    EXPECT_EQ(f.cell(4, 3, 1), "0.0");          // age 15
    EXPECT_EQ(f.cell(4, 3, 6), ".03333333");    // age 20: 0.05 / 1.5, no leading zero
    EXPECT_EQ(f.cell(4, 3, 36), "1");
    // A loaded first parity enables only the second parity's list; the third stays disabled.
    EXPECT_TRUE(f.find<QComboBox>("ComboBox10")->isEnabled());
    EXPECT_FALSE(f.find<QComboBox>("ComboBox11")->isEnabled());
    EXPECT_EQ(f.colours["年龄别生育率"], QColor(0, 128, 0));

    // a second kind's field chosen in the same list: the column remembered before turns white
    f.choose("ComboBox2", "女性人口");
    // The red of ComboBox2 moves to the newly chosen column, and the old one is set back to white.
    EXPECT_EQ(f.colours["男性人口"], QColor(255, 255, 255));
    EXPECT_EQ(f.colours["女性人口"], QColor(255, 0, 0));
    EXPECT_TRUE(f.services.messages.empty());
}

// A column with a negative population is reported, and its raw values stay in the workspace.
TEST(ProjectionForm, ABadColumnIsReportedAndKeptWithoutDerivedValues)
{
    FormFixture f(0, [](int x) {
        InputRow r = plain_row(x);
        if (x == 7) r.male = -3;
        return r;
    });
    // Age 7 holds -3, so the load fails after the column was read.
    f.choose("ComboBox2", "男性人口");
    EXPECT_EQ(f.services.message_texts(), QStringList{"数据格式不正确."});
    EXPECT_EQ(projection_workspace().pop_male[7], -3);
    EXPECT_EQ(f.form->grid(2)->col_count(), 1);  // the grid keeps its earlier contents
    EXPECT_EQ(f.colours["男性人口"], QColor(255, 255, 255));  // a failed load takes its colour back
}

// A change in the end year re-lays the grids only when its edit finishes.
TEST(ProjectionForm, ChangedYearsReLayTheGridsWhenTheEditIsFinished)
{
    FormFixture f;
    f.choose("ComboBox2", "男性人口");
    auto* run = f.find<QPushButton>("BitBtn2");
    auto* end = f.find<QSpinBox>("SpinEdit11");
    end->setValue(2005);
    EXPECT_TRUE(run->isEnabled());
    // setValue alone leaves the ten-year layout in place.
    EXPECT_EQ(f.form->grid(2)->col_count(), 11);  // the edit is not finished yet
    emit end->editingFinished();
    EXPECT_TRUE(run->isEnabled());
    // An end year of 2005 gives five projected years, 2001 to 2005, in columns 1 to 5.
    EXPECT_EQ(projection_workspace().proj_year_count, 5);
    EXPECT_EQ(f.form->grid(2)->col_count(), 6);
    EXPECT_EQ(f.cell(2, 5, 0), "2005");
    // the interpolation boxes are reset to the first and last projected year
    EXPECT_EQ(f.find<QSpinBox>("SpinEdit2")->value(), 2001);
    EXPECT_EQ(f.find<QSpinBox>("SpinEdit3")->value(), 2005);
    // The end box's minimum is one year after the first projected year, so the span always keeps
    // at least two years.
    EXPECT_EQ(f.find<QSpinBox>("SpinEdit3")->minimum(), 2002);
}

// The floating-population option fills grid 5 with default values, and turning it off clears them.
// The two mortality radios exclude each other and switch the final-curve lists on and off.
TEST(ProjectionForm, FloatingPopulationAndMortalityOptions)
{
    FormFixture f(10);
    f.find<QRadioButton>("RadioButton20")->click();
    EXPECT_EQ(projection_workspace().with_floating_pop, 1);
    EXPECT_EQ(f.cell(5, 1, 1), "10000");
    EXPECT_EQ(f.cell(5, 10, 2), "0.012");
    EXPECT_EQ(f.cell(5, 10, 3), "0.003");
    f.find<QRadioButton>("RadioButton16")->click();
    EXPECT_EQ(projection_workspace().with_floating_pop, 0);
    EXPECT_EQ(f.cell(5, 10, 1), "0.0");

    f.find<QRadioButton>("RadioButton6")->click();
    EXPECT_TRUE(f.find<QComboBox>("ComboBox8")->isEnabled());
    EXPECT_FALSE(f.find<QRadioButton>("RadioButton7")->isChecked());
    f.find<QRadioButton>("RadioButton7")->click();
    EXPECT_FALSE(f.find<QComboBox>("ComboBox9")->isEnabled());
    EXPECT_FALSE(f.find<QRadioButton>("RadioButton6")->isChecked());
}

// Linear interpolation between 100 in 2001 and 106 in 2003 writes 103 into 2002.
TEST(ProjectionForm, InterpolationBoxWritesTheRowAndRefusesBadYears)
{
    FormFixture f(3);
    f.form->grid(2)->set_cell(1, 1, "100");
    f.form->grid(2)->set_cell(3, 1, "106");
    // The ranges are widened first, so the spin boxes accept the values set below instead of
    // clamping them.
    f.find<QSpinBox>("SpinEdit5")->setRange(2000, 2003);
    f.find<QSpinBox>("SpinEdit5")->setValue(2003);
    f.find<QPushButton>("Button2")->click();
    EXPECT_EQ(f.cell(2, 2, 1), "103");
    // QTableWidget::item takes row then column, the reverse of cell's column-then-row order.
    EXPECT_EQ(f.form->grid(2)->item(1, 2)->text(), "103");  // shown on screen too
    f.find<QSpinBox>("SpinEdit4")->setRange(2000, 2003);
    // A start year of 2000 lies before the first projected column, and the interpolation is
    // refused with a message.
    f.find<QSpinBox>("SpinEdit4")->setValue(2000);
    f.find<QPushButton>("Button2")->click();
    EXPECT_EQ(f.services.message_texts(), QStringList{"插值设定错误！请重新设定。"});
}

// Cancel whitens all six field columns, even those never loaded, and closes the dialog rejected.
TEST(ProjectionForm, CancelWhitensEveryColumnAndCloses)
{
    FormFixture f;
    f.choose("ComboBox2", "男性人口");
    f.form->show();
    f.find<QPushButton>("BitBtn1")->click();
    EXPECT_EQ(f.colours.size(), 6u);
    for (const auto& [name, c] : f.colours) EXPECT_EQ(c, QColor(255, 255, 255)) << name.toStdString();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_EQ(f.form->result(), QDialog::Rejected);
}

// The window runner is replaced so that a run which got through would only set the flag instead of
// opening a viewer.
TEST(ProjectionForm, RunRefusesMissingFieldsAndCellsThatAreNotNumbers)
{
    FormFixture f;
    bool viewer = false;
    ui::set_window_runner([&](QWidget*, bool) {
        viewer = true;
        return 0;
    });
    f.choose("ComboBox2", "男性人口");
    f.find<QPushButton>("BitBtn2")->click();
    // With only one field loaded, the refusal is an Information message.
    EXPECT_EQ(f.services.message_texts(), QStringList{"选定原始数据变量不够!"});
    EXPECT_EQ(f.services.messages[0].kind, ui::ScriptedServices::Message::Information);

    f.services.clear();
    f.choose("ComboBox3", "女性人口");
    f.choose("ComboBox4", "男性死亡率");
    f.choose("ComboBox5", "女性死亡率");
    f.choose("ComboBox6", "年龄别生育率");
    f.form->grid(2)->set_cell(3, 1, "abc");
    f.find<QPushButton>("BitBtn2")->click();
    // A non-numeric cell is an Error that names its tab, row and calendar year, and the form stays
    // open.
    EXPECT_EQ(f.services.message_texts(),
              QStringList{"'abc' is not a valid floating point value（“性别比”页，“性别比”行，2003年）"});
    EXPECT_EQ(f.services.messages[0].kind, ui::ScriptedServices::Message::Error);
    EXPECT_FALSE(viewer);
    EXPECT_EQ(f.form->result(), 0);  // the form stays open
    // The runner is reset so the stub does not reach later tests.
    ui::set_window_runner({});
}

// A Cancel in the pattern dialogs of any pattern grid changes nothing: no cell read, no file
// written, also after an earlier 读入 and 保存 whose name the form's dialogs keep.
TEST(ProjectionForm, CancelledPatternReadOrSaveChangesNothing)
{
    // Reads a file whole, so the saved bytes can be compared after a cancelled save.
    FormFixture f(3);
    const auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        int grid;
        const char* read;
        const char* save;
        // The handler that makes a cell current; the pattern read and save act on the column it
        // selects.
        void (TSingle_Region_frm::*select)(int, int);
    } cases[] = {
        {4, "Button8", "Button9", &TSingle_Region_frm::StringGrid4SelectCell},
        {6, "Button10", "Button11", &TSingle_Region_frm::StringGrid6SelectCell},
        {7, "Button12", "Button13", &TSingle_Region_frm::StringGrid7SelectCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        const auto path = f.input.dir / ("pattern" + std::to_string(c.grid) + ".txt");
        (f.form->*c.select)(2, 1);
        f.services.clear();
        const QString start = f.cell(c.grid, 2, 1);
        // An empty answer stands for a dialog closed with Cancel.
        f.services.open_answers.push_back(QString());
        f.find<QPushButton>(c.read)->click();
        f.services.save_answers.push_back(QString());
        f.find<QPushButton>(c.save)->click();
        EXPECT_EQ(f.cell(c.grid, 2, 1), start);
        EXPECT_FALSE(std::filesystem::exists(path));

        // A real save then read back round-trips the typed value, and the saved path is what the
        // dialogs now keep.
        f.form->grid(c.grid)->set_cell(2, 1, "0.125");
        f.services.save_answers.push_back(QString::fromStdString(path.string()));
        f.find<QPushButton>(c.save)->click();
        const std::string saved = bytes(path);
        ASSERT_FALSE(saved.empty());
        f.services.open_answers.push_back(QString::fromStdString(path.string()));
        f.find<QPushButton>(c.read)->click();
        EXPECT_EQ(f.cell(c.grid, 2, 1), "0.125");

        // After a name has been kept, Cancel still neither reads the file nor rewrites it.
        f.form->grid(c.grid)->set_cell(2, 1, "0.5");
        f.services.open_answers.push_back(QString());
        f.find<QPushButton>(c.read)->click();
        EXPECT_EQ(f.cell(c.grid, 2, 1), "0.5");
        f.services.save_answers.push_back(QString());
        f.find<QPushButton>(c.save)->click();
        EXPECT_EQ(bytes(path), saved);
        // Each case opens three dialogs of each kind: a cancel, a real one, then another cancel.
        EXPECT_EQ(f.services.open_dialogs, 3);
        EXPECT_EQ(f.services.save_dialogs, 3);
        EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    }
}

// A pattern saved into a folder of GBK name, chosen as the dialog shows it, and read back.
TEST(ProjectionForm, PatternSavedAndReadInAFolderOfGbkName)
{
    // The dialog answer is the name as the dialog shows it, and the file's existence is checked at
    // the native path.
    FormFixture f(3);
    test_support::GbkFolder gbk(f.input.dir.string());
    f.form->StringGrid4SelectCell(2, 1);
    f.form->grid(4)->set_cell(2, 1, "0.125");
    f.services.save_answers.push_back(gbk.shown("模式.txt"));
    f.find<QPushButton>("Button9")->click();
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    ASSERT_TRUE(std::filesystem::is_regular_file(gbk.native("模式.txt")));
    f.form->grid(4)->set_cell(2, 1, "0.5");
    f.services.open_answers.push_back(gbk.shown("模式.txt"));
    f.find<QPushButton>("Button8")->click();
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    EXPECT_EQ(f.cell(4, 2, 1), "0.125");
}

// A read fills the selected column from row 1 on, whatever row was selected. It takes the leading
// number of each line, ignores text after it, and sets the total row.
TEST(ProjectionForm, PatternReadIntoTheCurrentColumn)
{
    FormFixture f(3);
    auto path = f.input.dir / "pattern.txt";
    {
        std::ofstream out(path, std::ios::binary);
        // The first value, ".05", is written back as "0.05"; the second line's trailing words are
        // skipped.
        out << ".05\r\n0.25 rest of the line\r\n";
    }
    f.form->StringGrid4SelectCell(2, 5);
    f.services.open_answers.push_back(QString::fromStdString(path.string()));
    f.find<QPushButton>("Button8")->click();
    EXPECT_EQ(f.cell(4, 2, 1), "0.05");
    EXPECT_EQ(f.cell(4, 2, 2), "0.25");
    EXPECT_EQ(f.cell(4, 2, 3), "0");      // fewer than 35 numbers: 0
    EXPECT_EQ(f.cell(4, 2, 36), ".3");    // the column's sum
    // Column 1 is left as it was laid.
    EXPECT_EQ(f.cell(4, 1, 1), "0.0");
}

// Targets typed into the life-expectancy grid are met, year by year, as the e(0) of each
// fitted life table, worked out here from the survivors the run stored; the base e0 typed
// again with two decimals is met as typed. A target out of reach ends the run with its message.
TEST(ProjectionForm, LifeExpectancyTargetsAreMetAsEachYearsLifeExpectancy)
{
    struct Case {
        const char* name;
        const char* male_cell;  // typed into year 3 of the male row; the rest: 66.5
        QString message;
    } cases[] = {{"targets in reach", "70.25", ""}, {"a target out of reach", "200", "期望寿命设定超出范围！请重新设定。"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f(0, rising_row);
        f.choose_all();
        ProjectionWorkspace& ws = projection_workspace();
        const int years = ws.proj_year_count;
        ASSERT_EQ(years, 10);
        // The female target is the base e0 rounded to two decimals. The assertion makes sure this
        // differs from the grid's shown text, so it is truly typed over.
        char female_text[32];
        std::snprintf(female_text, sizeof female_text, "%.2f", ws.life_exp_female[0]);
        ASSERT_NE(QString(female_text), f.cell(3, 1, 2));
        std::vector<double> male_targets(years, 66.5);
        male_targets[2] = std::stod(c.male_cell);
        for (int col = 1; col <= years; ++col) {
            f.form->grid(3)->set_cell(col, 1, col == 3 ? QString(c.male_cell) : QString("66.5"));
            f.form->grid(3)->set_cell(col, 2, female_text);
        }
        // Separation factors and a copy of the base survivors are taken before the run, so a
        // refused run can be checked to leave the survivors unchanged.
        const std::vector<double> a_male = projection::testing::independent_sep_factors(ws.death_rate_male, Sex::male);
        const std::vector<double> a_female = projection::testing::independent_sep_factors(ws.death_rate_female, Sex::female);
        const k_grid base_survivors = ws.lt_survivors_male;
        const bool viewer = f.run();

        if (!c.message.isEmpty()) {
            ASSERT_EQ(f.services.messages.size(), 1u);
            EXPECT_TRUE(f.services.messages[0].text.startsWith(c.message)) << f.services.messages[0].text.toStdString();
            EXPECT_EQ(f.services.messages[0].kind, ui::ScriptedServices::Message::Information);
            EXPECT_FALSE(viewer);
            EXPECT_EQ(f.form->result(), 0);  // the form stays open
            EXPECT_EQ(ws.lt_survivors_male, base_survivors);
            continue;
        }
        EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
        EXPECT_TRUE(viewer);
        for (int y = 0; y < years; ++y) {
            // Each year's e(0) is recomputed from the survivors the run stored, and it must match
            // its target within 2e-9.
            EXPECT_NEAR(projection::testing::e0_of_column(ws.lt_survivors_male, y, a_male), male_targets[y], 2e-9) << y;
            EXPECT_NEAR(projection::testing::e0_of_column(ws.lt_survivors_female, y, a_female), std::stod(female_text), 2e-9) << y;
        }
    }
}
