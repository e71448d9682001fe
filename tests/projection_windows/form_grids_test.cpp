// The projection form's year grids as the user drives them: a change of years keeps what was
// typed, every box acts on its own grid's selected cell, the fixed row and column are never
// current, the pattern totals show the real sums, and Escape and the window frame.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <map>

#include "form_fixture.h"

using namespace vantelo;
using namespace vantelo::projection;

namespace {

// 1000 persons of each sex at every age (1050 boys at age 0), death rates rising with age,
// fertility 0.05 at ages 20..49 (TFR 1.5).
InputRow input_row(int x)
{
    InputRow r{1000, 1000, 0.002 + 0.0002 * x, 0.0015 + 0.00015 * x, 0};
    if (x == 0) r.male = 1050;
    if (x == 80) r.m_male = r.m_female = 0.25;
    if (x >= 20 && x < 50) r.fertility = 0.05;
    return r;
}

// Ten projected years when the form opens.
struct Form : SingleRegionFormFixture {
    Form() : SingleRegionFormFixture(input_row, 81, 10) {}
    void type_year(const char* spin, int year) { test_events::type_year(find<QSpinBox>(spin), year); }
    // The cell of calendar year `year` (the grid's own header row says which column).
    QString at_year(int g, int year, int row) { return test_events::cell_at_year(grid(g), year, row); }
    void type_at_year(int g, int year, int row, const QString& text)
    {
        test_events::set_cell_at_year(grid(g), year, row, text);
    }
    // Typing into a grid cell through its editor, as the user does.
    void type_cell(int g, int col, int row, const QString& text)
    {
        StringGrid* sg = grid(g);
        sg->item(row, col)->setText(text);
    }
};

}  // namespace

// Typed cells keep their calendar years across a change of the end year and of the base year;
// years after the old end continue the old last year, years before the old start take the
// loaded base value; the grids follow as soon as the year box's edit is finished.
TEST(ProjectionFormYears, ChangedYearsKeepTypedCellsByCalendarYear)
{
    Form f;
    f.choose_all();
    f.find<QRadioButton>("RadioButton20")->click();  // 包含流动人口
    ProjectionWorkspace& ws = projection_workspace();
    const QString base_e0 = QString::fromStdString(ws.base_e0_male_text);
    const QString base_srb = f.cell(2, 1, 1);
    f.type_at_year(3, 2005, 1, "75");
    f.type_at_year(3, 2010, 1, "76");
    f.type_at_year(1, 2004, 1, "1.8");
    f.type_at_year(2, 2010, 1, "110");
    f.type_at_year(4, 2003, 6, "0.03333333");
    f.type_at_year(5, 2006, 1, "20000");

    f.type_year("SpinEdit11", 2013);
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    auto* run = f.find<QPushButton>("BitBtn2");
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(ws.proj_year_count, 13);
    for (int g : {1, 2, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(f.grid(g)->col_count(), 14) << g;
    EXPECT_EQ(f.at_year(3, 2005, 1), "75");
    EXPECT_EQ(f.at_year(3, 2004, 1), base_e0);
    for (int y : {2011, 2012, 2013}) {
        EXPECT_EQ(f.at_year(3, y, 1), "76") << y;  // the old last year continued
        EXPECT_EQ(f.at_year(2, y, 1), "110") << y;
    }
    EXPECT_EQ(f.at_year(1, 2004, 1), "1.8");
    EXPECT_EQ(f.at_year(4, 2003, 6), "0.03333333");
    EXPECT_EQ(f.at_year(5, 2006, 1), "20000");
    EXPECT_EQ(f.at_year(5, 2013, 2), "0.012");
    EXPECT_EQ(f.grid(3)->item(1, 5)->text(), "75");  // shown on screen too

    // the end year moved back: 2005 is still 75, the years after the new end are gone
    f.type_year("SpinEdit11", 2008);
    EXPECT_EQ(f.grid(3)->col_count(), 9);
    EXPECT_EQ(f.at_year(3, 2005, 1), "75");
    // the base year moved back: the years before the old start take the loaded base value
    f.type_year("SpinEdit10", 1997);
    EXPECT_EQ(f.grid(3)->col_count(), 12);
    EXPECT_EQ(f.cell(3, 1, 0), "1998");
    for (int y : {1998, 1999, 2000, 2001}) {
        EXPECT_EQ(f.at_year(3, y, 1), base_e0) << y;
        EXPECT_EQ(f.at_year(2, y, 1), base_srb) << y;
    }
    EXPECT_EQ(f.at_year(3, 2005, 1), "75");
    EXPECT_EQ(f.at_year(5, 2006, 1), "20000");
    EXPECT_EQ(f.at_year(5, 1998, 1), "10000");
    EXPECT_EQ(f.find<QSpinBox>("SpinEdit7")->value(), 2008);
    EXPECT_EQ(f.find<QSpinBox>("SpinEdit6")->value(), 1998);
    EXPECT_TRUE(run->isEnabled());
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();

    // the run uses what the grids show: 75 met in 2005
    f.run();
    EXPECT_TRUE(f.viewer);
    EXPECT_EQ(ws.proj_year_count, 11);
    ASSERT_EQ(ws.res_parameters.size(), 11u);
    EXPECT_DOUBLE_EQ(ws.res_parameters[7][1], 75);  // 2005 is year index 7 from 1997
}

// An end year not after the base year: a message that says so, the grids as they were, and
// the run refused with the same message; a double-click on a year box changes nothing.
TEST(ProjectionFormYears, EndYearNotAfterBaseYearIsRefusedAndTheGridsStay)
{
    Form f;
    f.choose_all();
    f.type_at_year(3, 2005, 1, "75");
    f.type_year("SpinEdit11", 2000);
    const QString message = "预测终止年份 2000 必须晚于基础数据年份 2000。";
    EXPECT_EQ(f.services.message_texts(), QStringList{message});
    EXPECT_EQ(f.grid(3)->col_count(), 11);
    EXPECT_EQ(f.at_year(3, 2005, 1), "75");
    EXPECT_EQ(projection_workspace().proj_year_count, 10);
    auto* run = f.find<QPushButton>("BitBtn2");
    EXPECT_TRUE(run->isEnabled());
    f.services.clear();
    run->click();
    EXPECT_EQ(f.services.message_texts(), QStringList{message});

    f.services.clear();
    QLineEdit* edit = f.find<QSpinBox>("SpinEdit11")->findChild<QLineEdit*>();
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    EXPECT_EQ(f.at_year(3, 2005, 1), "75");
}

// Choosing the male population again keeps the typed floating-population inputs while
// 包含流动人口 stays selected.
TEST(ProjectionFormYears, MalePopulationChosenAgainKeepsFloatingInputs)
{
    Form f;
    f.choose_all();
    f.find<QRadioButton>("RadioButton20")->click();
    f.grid(5)->set_cell(3, 1, "25000");
    ASSERT_TRUE(test_events::pick_text(f.find<QComboBox>("ComboBox2"), "男性人口"));
    EXPECT_EQ(f.cell(5, 3, 1), "25000");
    EXPECT_EQ(f.cell(5, 4, 1), "10000");
    EXPECT_EQ(f.cell(5, 4, 2), "0.012");
}

// The wizard sets the years on its form (and lays out the grids it fills): 开始预测 is not
// disabled without a reason shown, and the interpolation boxes take the wizard's years.
TEST(ProjectionFormYears, YearsSetByTheWizardKeepTheRunEnabled)
{
    ui::ScopedScriptedServices services;
    reset_projection_workspace();
    auto* form = new TSingle_Region_frm;
    form->set_years(1990, 2000);
    EXPECT_TRUE(form->findChild<QPushButton*>("BitBtn2")->isEnabled());
    EXPECT_EQ(form->findChild<QSpinBox*>("SpinEdit2")->value(), 1991);
    EXPECT_EQ(form->findChild<QSpinBox*>("SpinEdit3")->value(), 2000);
    form->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(2);
    EXPECT_TRUE(services.messages.empty()) << services.message_texts().join("|").toStdString();
    delete form;
}

// The lower 总和生育率 grid is computed, never edited.
TEST(ProjectionFormGrids, TotalTfrGridIsReadOnly)
{
    Form f;
    f.choose_all();
    StringGrid* g8 = f.grid(8);
    EXPECT_EQ(g8->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int c = 1; c < g8->col_count(); ++c) EXPECT_FALSE(g8->item(1, c)->flags() & Qt::ItemIsEditable) << c;
}

// 合计 shows the column's real sum after 读入 and after typing; the run refuses a pattern column
// whose sum is off 1 by more than 1 %, naming the parity and the year.
TEST(ProjectionFormGrids, PatternTotalsAreRealSumsAndTheRunRefusesBadOnes)
{
    Form f;
    f.choose_all();
    auto path = f.input.dir / "ten.txt";
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 10; ++i) out << "0.029\r\n";
    }
    f.form->StringGrid4SelectCell(5, 3);
    f.services.open_answers.push_back(QString::fromStdString(path.string()));
    f.find<QPushButton>("Button8")->click();
    EXPECT_EQ(f.cell(4, 5, 1), "0.029");
    EXPECT_EQ(f.cell(4, 5, 36), ".29");
    EXPECT_EQ(f.grid(4)->item(36, 5)->text(), ".29");
    EXPECT_EQ(f.cell(4, 4, 36), "1");

    f.run();
    EXPECT_EQ(f.services.message_texts(), QStringList{"1孩生育模式 2005年的合计为 0.29，应为 1（相差不超过 1%）。"});
    EXPECT_FALSE(f.viewer);

    // typed back: the total follows each typed cell
    f.services.clear();
    f.type_cell(4, 5, 1, "0.739");
    EXPECT_EQ(f.cell(4, 5, 36), "1");
    f.type_cell(4, 5, 1, "0.75");
    EXPECT_EQ(f.cell(4, 5, 36), "1.011");
    f.run();
    EXPECT_EQ(f.services.message_texts(), QStringList{"1孩生育模式 2005年的合计为 1.011，应为 1（相差不超过 1%）。"});
    f.services.clear();
    f.type_cell(4, 5, 1, "0.745");  // 1.006: inside 1 %
    f.run();
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    EXPECT_TRUE(f.viewer);
}

// Each box acts on its own grid's selected row and column: the TFR box on the row chosen in
// the TFR grid (row 1 when none), whatever was selected in the e0 grid; 读入 and 保存 on the
// column chosen in their own pattern grid.
TEST(ProjectionFormGrids, EachBoxActsOnItsOwnGridsSelection)
{
    Form f;
    f.choose_all();
    f.form->StringGrid3SelectCell(2, 2);  // e0 grid, row 2
    f.grid(1)->set_cell(1, 1, "1.5");
    f.grid(1)->set_cell(10, 1, "2.4");
    f.find<QPushButton>("Button1")->click();
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    EXPECT_EQ(f.cell(1, 4, 1), "1.8");

    auto path = f.input.dir / "p.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "1\r\n";
    }
    f.form->StringGrid6SelectCell(7, 4);  // another pattern grid's column
    f.form->StringGrid4SelectCell(3, 2);
    f.form->StringGrid3SelectCell(9, 1);
    f.services.open_answers.push_back(QString::fromStdString(path.string()));
    f.find<QPushButton>("Button10")->click();  // 读入 of parity 2: its own column 7
    EXPECT_EQ(f.cell(6, 7, 1), "1");
    EXPECT_NE(f.cell(4, 3, 1), "1");
}

// Home and Left never make the fixed label column current, nor a click the year row.
TEST(ProjectionFormGrids, FixedRowAndColumnAreNeverCurrent)
{
    Form f;
    f.choose_all();
    f.form->show();
    StringGrid* g = f.grid(4);
    g->setCurrentCell(3, 1);
    QTest::keyClick(g, Qt::Key_Left);
    EXPECT_EQ(g->currentColumn(), 1);
    QTest::keyClick(g, Qt::Key_Home);
    EXPECT_EQ(g->currentColumn(), 1);
    QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 1);
    g->setCurrentCell(2, 2);
    QTest::keyClick(g, Qt::Key_Up);
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(g->currentRow(), 1);

    // 读入 goes to the current column, never over the age labels
    auto path = f.input.dir / "p.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "1\r\n";
    }
    QTest::keyClick(g, Qt::Key_Home);
    f.services.open_answers.push_back(QString::fromStdString(path.string()));
    f.find<QPushButton>("Button8")->click();
    EXPECT_EQ(f.cell(4, 0, 1), "15");
    EXPECT_EQ(f.cell(4, 1, 1), "1");
}

// Escape ends a cell edit and nothing more; closing the window by its frame acts as 取消.
TEST(ProjectionFormGrids, EscapeKeepsTheFormAndTheFrameCancels)
{
    Form f;
    f.choose_all();
    f.form->show();
    QTest::keyClick(f.form, Qt::Key_Escape);
    EXPECT_TRUE(f.form->isVisible());
    QTest::keyClick(f.grid(3), Qt::Key_Escape);
    EXPECT_TRUE(f.form->isVisible());
    // in a cell being edited: the edit ends, the typed text is dropped, the form stays
    StringGrid* g = f.grid(3);
    const QString before = f.cell(3, 2, 1);
    g->setCurrentCell(1, 2);
    g->editItem(g->item(1, 2));
    auto* editor = g->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "99");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_EQ(f.cell(3, 2, 1), before);
    f.form->close();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_EQ(f.form->result(), QDialog::Rejected);
    for (const auto& [name, c] : f.colours) EXPECT_EQ(c, QColor(255, 255, 255)) << name.toStdString();
}
