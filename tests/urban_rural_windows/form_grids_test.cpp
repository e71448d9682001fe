// The urban/rural form's year grids as the user drives them: a change of years keeps what was
// typed, the boxes act on their own grid's selected row, the pattern totals show the real sums,
// and Escape and the window frame.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "form_fixture.h"

using namespace vantelo;
using namespace vantelo::projection;
using namespace vantelo::urban_rural;

namespace {

// Every field chosen.
struct Form : UrbanFormFixture {
    Form() { choose_all(); }
    void type_year(const char* spin, int year) { test_events::type_year(child<QSpinBox>(spin), year); }
    QString at_year(int g, int year, int row) { return test_events::cell_at_year(grid(g), year, row); }
    void type_at_year(int g, int year, int row, const QString& text)
    {
        test_events::set_cell_at_year(grid(g), year, row, text);
    }
};

}  // namespace

TEST(UrbanFormYears, ChangedYearsKeepTypedCellsByCalendarYear)
{
    Form f;
    f.type_at_year(3, 1995, 4, "62");   // urban women's e0
    f.type_at_year(3, 2000, 1, "60");   // rural men's, the last year
    f.type_at_year(1, 1993, 2, "1.7");  // urban TFR
    f.type_at_year(8, 1996, 1, "500");  // migrants, men
    f.type_at_year(6, 1996, 21, "0.05");
    f.type_at_year(5, 1992, 6, "0.0625");

    f.type_year("SpinEdit17", 2003);
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    EXPECT_TRUE(f.child<QPushButton>("BitBtn2")->isEnabled());
    EXPECT_EQ(projection_workspace().proj_year_count, 13);
    EXPECT_EQ(urban_workspace().urban.proj_year_count, 13);
    for (int g : {1, 2, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(f.grid(g)->col_count(), 14) << g;
    EXPECT_EQ(f.at_year(3, 1995, 4), "62");
    EXPECT_EQ(f.at_year(1, 1993, 2), "1.7");
    EXPECT_EQ(f.at_year(8, 1996, 1), "500");
    EXPECT_EQ(f.at_year(6, 1996, 21), "0.05");
    for (int y : {2001, 2002, 2003}) EXPECT_EQ(f.at_year(3, y, 1), "60") << y;
    EXPECT_EQ(f.at_year(3, 2001, 2), "56.8618");

    f.type_year("SpinEdit16", 1988);
    EXPECT_EQ(f.grid(3)->cell(1, 0), "1989");
    EXPECT_EQ(f.at_year(3, 1990, 4), "56.8618");  // before the old start: the loaded base value
    EXPECT_EQ(f.at_year(1, 1989, 2), "2");
    EXPECT_EQ(f.at_year(3, 1995, 4), "62");
    EXPECT_EQ(f.child<QSpinBox>("SpinEdit3")->value(), 2003);
    EXPECT_EQ(f.child<QSpinBox>("SpinEdit2")->value(), 1989);
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    EXPECT_TRUE(f.run());
}

TEST(UrbanFormYears, EndYearNotAfterBaseYearIsRefusedAndTheGridsStay)
{
    Form f;
    f.type_at_year(3, 1995, 4, "62");
    f.type_year("SpinEdit17", 1985);
    const QString message = "预测终止年份 1985 必须晚于基础数据年份 1990。";
    EXPECT_EQ(f.services.message_texts(), QStringList{message});
    EXPECT_EQ(f.grid(3)->col_count(), 11);
    EXPECT_EQ(f.at_year(3, 1995, 4), "62");
    EXPECT_TRUE(f.child<QPushButton>("BitBtn2")->isEnabled());
    f.services.clear();
    EXPECT_FALSE(f.run());
    EXPECT_EQ(f.services.message_texts(), QStringList{message});
}

TEST(UrbanFormGrids, PatternTotalsAreRealSumsAndTheRunRefusesBadOnes)
{
    Form f;
    f.grid(5)->item(6, 4)->setText("0.1625");  // 1994, age 20: 0.0625 + 0.1
    EXPECT_EQ(f.grid(5)->cell(4, 36), "1.1");
    EXPECT_FALSE(f.run());
    EXPECT_EQ(f.services.message_texts(), QStringList{"城市生育模式 1994年的合计为 1.1，应为 1（相差不超过 1%）。"});
}

TEST(UrbanFormGrids, EachBoxActsOnItsOwnGridsSelection)
{
    Form f;
    f.form->StringGrid3SelectCell(2, 4);  // the e0 grid's row 4
    f.grid(1)->set_cell(1, 1, "1.8");
    f.grid(1)->set_cell(10, 1, "2.7");
    f.child<QPushButton>("Button1")->click();  // the TFR grid: no row chosen, row 1
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    EXPECT_EQ(f.grid(1)->cell(2, 1), "1.9");
    f.form->StringGrid1SelectCell(3, 2);
    f.grid(1)->set_cell(1, 2, "1");
    f.grid(1)->set_cell(10, 2, "1.9");
    f.child<QPushButton>("Button1")->click();
    EXPECT_EQ(f.grid(1)->cell(2, 2), "1.1");
    // the migrants' box: its own grid (row 1 when none chosen), not the TFR grid's row 2
    f.grid(8)->set_cell(1, 1, "0");
    f.grid(8)->set_cell(10, 1, "900");
    f.child<QPushButton>("Button6")->click();
    EXPECT_EQ(f.grid(8)->cell(2, 1), "100");
}

TEST(UrbanFormGrids, EscapeKeepsTheFormAndTheFrameCancels)
{
    Form f;
    f.form->show();
    QTest::keyClick(f.form, Qt::Key_Escape);
    EXPECT_TRUE(f.form->isVisible());
    f.form->close();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_EQ(f.form->result(), QDialog::Rejected);
}
