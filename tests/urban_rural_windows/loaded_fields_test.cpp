// The urban/rural form runs on exactly what it shows: a field list counts only while its field
// is loaded, a table the projection cannot take is refused at load, and messages say where.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "platform/ui/modal.h"
#include "platform/ui/scripted_services.h"
#include "projection/engine/workspace.h"
#include "projection/projection_links.h"
#include "projection/string_grid.h"
#include "urban_rural/engine/urban_workspace.h"
#include "urban_rural/multi_pop_Frm1.h"
#include "urban_rural/multi_pop_launcher.h"
#include "urban_table.h"

using namespace vantelo;
using namespace vantelo::projection;
using namespace vantelo::urban_rural;

namespace {

const QStringList fields = {"年龄", "农村男性人口", "农村女性人口", "农村男性死亡率", "农村女性死亡率",
                            "农村年龄别生育率", "城镇男性人口", "城镇女性人口", "城镇男性死亡率",
                            "城镇女性死亡率", "城镇年龄别生育率"};

// The user types over a list's text: Chinese text arrives through the input method.
void type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(edit, &typed);
}

struct Form {
    ui::ScopedScriptedServices services;
    UrbanTable input;
    QWidget owner;
    Tmulti_pop_Frm* form = nullptr;
    bool viewer = false;

    explicit Form(const std::function<UrbanRow(int)>& row = flat_row, int ages = 81) : input(ages, row)
    {
        reset_projection_workspace();
        reset_urban_workspace();
        set_main_window_link({&input.table, {}});
        form = new_multi_pop_form(&owner, fields);
        ui::set_window_runner([this](QWidget*, bool) {
            viewer = true;
            return 0;
        });
    }
    ~Form()
    {
        ui::set_window_runner({});
        set_main_window_link({});
        multi_pop_Frm = nullptr;
    }
    QComboBox* list(const char* name) { return form->findChild<QComboBox*>(name); }
    void run() { form->findChild<QPushButton*>("BitBtn2")->click(); }
};

}  // namespace

// A name typed into a list is loaded when its editing finishes, not at every key; a name the
// table lacks is refused there, naming the list, and 运算 refuses it too.
TEST(UrbanLoadedFields, TypedNamesLoadWhenEditingFinishes)
{
    Form f;
    choose_all_fields(f.form);
    QLineEdit* edit = f.list("ComboBox2")->lineEdit();
    type(edit, "城镇男性人口");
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
    type(edit, "农村男性人口");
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
    choose_all_fields(f.form);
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
        choose_all_fields(f.form);
        f.form->grid(2)->set_cell(3, 2, "abc");
        f.run();
        EXPECT_EQ(f.services.message_texts(),
                  QStringList{"'abc' is not a valid floating point value（“性别参数”页，“城市”行，1993年）"});
        EXPECT_FALSE(f.viewer);
    }
    Form f;
    choose_all_fields(f.form);
    f.form->grid(3)->set_cell(5, 3, "90");
    f.run();
    EXPECT_EQ(f.services.message_texts(),
              QStringList{"期望寿命设定超出范围！请重新设定。\n城市男性 1995年的设定值 90 超出范围："
                          "本表死亡率所能达到的出生预期寿命最高为 84.00。"});
    EXPECT_FALSE(f.viewer);
}
