// The urban/rural form runs on exactly what it shows: a field list counts only while its field
// is loaded, a table the projection cannot take is refused at load, and messages say where.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cmath>

#include "form_fixture.h"

using namespace vantelo;
using namespace vantelo::projection;
using namespace vantelo::urban_rural;

namespace {

using Form = UrbanFormFixture;

}  // namespace

// A name typed into a list is loaded when its editing finishes, not at every key; a name the
// table lacks is refused there, naming the list, and 运算 refuses it too.
TEST(UrbanLoadedFields, TypedNamesLoadWhenEditingFinishes)
{
    Form f;
    f.choose_all();
    QLineEdit* edit = f.list("ComboBox2")->lineEdit();
    test_events::type_over(edit, "城镇男性人口");
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "x");
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(f.services.message_texts(),
              QStringList{"“农村男性年龄别人口”中的“城镇男性人口x”不是当前表的字段，请从列表中选择一个字段。"});
    f.services.clear();
    f.run();
    EXPECT_EQ(f.services.message_texts(),
              QStringList{"“农村男性年龄别人口”的字段“城镇男性人口x”没有读入，请重新选择该字段。"});
    EXPECT_FALSE(f.viewer);

    f.services.clear();
    test_events::type_over(edit, "农村男性人口");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(f.services.messages.empty()) << f.services.message_texts().join("|").toStdString();
    f.run();
    EXPECT_TRUE(f.viewer) << f.services.message_texts().join("|").toStdString();
}

// A load that fails leaves its list not loaded: 运算 names it.
TEST(UrbanLoadedFields, AFailedLoadLeavesTheListNotLoaded)
{
    Form f([](int x) {
        UrbanRow r = flat_row(x);
        if (x == 3) r.urban_m_female = 1.5;
        return r;
    });
    f.choose_all();
    EXPECT_EQ(f.services.message_texts(), QStringList{"数据格式不正确."});
    f.services.clear();
    f.run();
    EXPECT_EQ(f.services.message_texts(),
              QStringList{"“城市女性年龄别死亡率”的字段“城镇女性死亡率”没有读入，请重新选择该字段。"});
    EXPECT_FALSE(f.viewer);
}

TEST(UrbanLoadedFields, ATableOfFewerThan71AgesIsRefusedAtLoad)
{
    Form f(flat_row, 70);
    EXPECT_TRUE(test_events::pick_text(f.list("ComboBox4"), "农村男性死亡率"));
    EXPECT_EQ(f.services.message_texts(),
              QStringList{"当前表只有70条记录，人口预测需要每岁一条记录、至少71个年龄组（0至70岁）。"});
    EXPECT_TRUE(projection_workspace().death_rate_male.empty());
}

// A cell that is not a number is named by its tab, row and year; a target e0 out of reach by
// the part and sex, the year and the highest e0 that part's mortality reaches (everyone alive to
// the open last age 80, then 1/m(80) = 4 more years).
TEST(UrbanLoadedFields, MessagesSayWhere)
{
    {
        Form f;
        f.choose_all();
        f.form->grid(2)->set_cell(3, 2, "abc");
        f.run();
        EXPECT_EQ(f.services.message_texts(),
                  QStringList{"'abc' is not a valid floating point value（“性别参数”页，“城市”行，1993年）"});
        EXPECT_FALSE(f.viewer);
    }
    Form f;
    f.choose_all();
    f.form->grid(3)->set_cell(5, 3, "90");
    f.run();
    EXPECT_EQ(f.services.message_texts(),
              QStringList{"期望寿命设定超出范围！请重新设定。\n城市男性 1995年的设定值 90 超出范围："
                          "本表死亡率所能达到的出生预期寿命最高为 84.00。"});
    EXPECT_FALSE(f.viewer);
}
