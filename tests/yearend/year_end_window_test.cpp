// 推算年末人口结构 from the menu: fields chosen, totals typed, 运算; the two new columns in a
// Paradox and a dBASE table, read back by the program and by independent readers; the
// messages of refused inputs, after which the window stays open and the table unchanged.
#include "analysis/pop_stru_end_Frm1.h"
#include "stationary_population.h"
#include "window_fixture.h"
#include "tests/projection_windows/projection_table.h"

using namespace vantelo;

namespace {

// Ages, births and rows come from the shared stationary reference, so 运算 at its total should give
// back each row's male and female population to within half a person.
constexpr int ages = yearend_reference::stationary_ages;
constexpr double male_births = yearend_reference::stationary_male_births;
constexpr double female_births = yearend_reference::stationary_female_births;
using yearend_reference::stationary_row;
using yearend_reference::stationary_total;

// Four decimals, after narrowing the long double to double: a total of 12345.678901 is typed as
// "12345.6789".
QString text(long double v) { return QString::number(static_cast<double>(v), 'f', 4); }

using Form = Tpop_stru_end_Frm;

// Picks the four source fields by name in ComboBox2 to ComboBox5; choose fails the test if a name
// is not in its list.
void choose_all(Form* f)
{
    choose(list(f, "ComboBox2"), "男性人口");
    choose(list(f, "ComboBox3"), "女性人口");
    choose(list(f, "ComboBox4"), "男性死亡率");
    choose(list(f, "ComboBox5"), "女性死亡率");
}

// Parameterised by file suffix, so each test here runs once on a Paradox table and once on a dBASE
// table.
class YearEndWindow : public CommandWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(YearEndWindow, StationaryPopulationWrittenAsTwoColumns)
{
    // The fixture's own handle on the new table is closed before File > 打开 opens the same file as
    // the main table.
    ProjectionTable input(ages, stationary_row, "input", GetParam());
    input.table.close();
    open(input.path);
    // A window this small leaves 女性死亡率 outside the grid's viewport, so the later check shows that
    // the new first column was scrolled into view.
    main->resize(320, 300);
    main->show();
    EXPECT_FALSE(column_in_view("女性死亡率"));
    EXPECT_TRUE(main->menu_item("N7")->isEnabled());
    // Before anything is chosen, the form shows the default texts "0.0", Tcm01 and Tcf01, and
    // empty field lists; the script then fills it in and presses BitBtn2 (运算).
    const bool shown = run<Form>(&shell::Tquilta::N7Click, [&](Form* f) {
        EXPECT_EQ(f->windowTitle(), "推算年末人口数");
        EXPECT_EQ(edit(f, "Edit1")->text(), "0.0");
        EXPECT_EQ(edit(f, "Edit4")->text(), "Tcm01");
        EXPECT_EQ(edit(f, "Edit5")->text(), "Tcf01");
        EXPECT_EQ(list(f, "ComboBox4")->count(), 6);
        EXPECT_TRUE(list(f, "ComboBox4")->currentText().isEmpty());
        choose_all(f);
        edit(f, "Edit1")->setText(text(stationary_total()));
        edit(f, "Edit2")->setText(text(male_births));
        edit(f, "Edit3")->setText(text(female_births));
        button(f, "BitBtn2")->click();
    });
    // With valid inputs 运算 hides the form, so run reports it as no longer shown.
    EXPECT_FALSE(shown);  // closed after the columns are written
    // It says which columns it added, and the first is brought into view.
    EXPECT_EQ(messages(), std::vector<std::string>{"已在表中添加变量: Tcm01, Tcf01."});
    EXPECT_TRUE(column_in_view("Tcm01"));
    EXPECT_EQ(shell::table_open, 1);
    ASSERT_TRUE(main->Table1.active());
    // the new columns follow the table's six fields (dBASE keeps ten bytes of 年龄别生育率)
    EXPECT_EQ(shell::main_table_field_names().mid(6), (QStringList{"Tcm01", "Tcf01"}));
    EXPECT_EQ(shell::main_table_field_count(), 8);

    projection::ProjectionWorkspace& ws = projection::projection_workspace();
    // The ALTER statements name the table by its full file path in double quotes.
    const std::string quoted = "\"" + input.path + "\"";
    EXPECT_EQ(ws.alter_sql_1, "alter table " + quoted + " Add Tcm01 Float");
    EXPECT_EQ(ws.alter_sql_2, "alter table " + quoted + " Add Tcf01 Float");

    // Each new column is read twice, once through the program and once through a reader
    // independent of it. The two reads must agree exactly, and each value must be a whole number
    // within half a person of the stationary row.
    const std::vector<double> m = shell::main_table_column("Tcm01"), f = shell::main_table_column("Tcf01");
    const auto im = independent_column(input.path, "Tcm01"), jf = independent_column(input.path, "Tcf01");
    ASSERT_EQ(m.size(), static_cast<size_t>(ages));
    ASSERT_EQ(im.size(), static_cast<size_t>(ages));
    ASSERT_EQ(jf.size(), static_cast<size_t>(ages));
    for (int x = 0; x < ages; ++x) {
        const InputRow r = stationary_row(x);
        EXPECT_NEAR(m[x], r.male, 0.5 + 1e-6) << x;  // the stationary population, whole persons
        EXPECT_NEAR(f[x], r.female, 0.5 + 1e-6) << x;
        EXPECT_EQ(m[x], std::nearbyint(m[x]));
        EXPECT_EQ(im[x], m[x]) << x;
        EXPECT_EQ(jf[x], f[x]) << x;
        // The workspace keeps the same rounded values that were written to the table.
        EXPECT_EQ(ws.next_pop_male[x], m[x]);
    }
}

// A write error at each writing call of 运算: the table gets both columns, complete, or stays
// as it was with a message that no column was added.
TEST_P(YearEndWindow, AFailedWriteAddsNoColumn)
{
    // Before each trial, result_column_trials writes back the table's original bytes and reopens
    // it, so every trial starts from the unchanged six-field table.
    ProjectionTable input(ages, stationary_row, "input", GetParam());
    input.table.close();
    const auto n = result_column_trials(input.path, [&] {
        run<Form>(&shell::Tquilta::N7Click, [&](Form* f) {
            choose_all(f);
            edit(f, "Edit1")->setText(text(stationary_total()));
            edit(f, "Edit2")->setText(text(male_births));
            edit(f, "Edit3")->setText(text(female_births));
            button(f, "BitBtn2")->click();
        });
    });
    // At least one injected write error has to surface as the error box saying that no column was
    // added.
    EXPECT_GT(n.reported_failed, 0);
    db::test_common::print_trial_counts(std::string("year-end window, ") + GetParam(), n);
}

// Instances are named by index: 0 becomes Paradox (.db), 1 becomes dBASE (.dbf).
INSTANTIATE_TEST_SUITE_P(BothFormats, YearEndWindow, ::testing::Values(".db", ".dbf"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Paradox" : "dBASE"); });

using YearEndRefusals = CommandWindowTest;

TEST_F(YearEndRefusals, MessagesLeaveTheWindowOpenAndTheTableAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(Form*)> script;
        std::string message;
    };
    // The natural total lets the name-clash case get through the numeric checks. The same total
    // scaled by 0.6 is one that no shift of mortality reaches.
    const long double natural = stationary_total();
    const std::vector<Case> cases = {
        {"a field not chosen", [](Form* f) {
             choose(list(f, "ComboBox2"), "男性人口");
             choose(list(f, "ComboBox3"), "女性人口");
             choose(list(f, "ComboBox4"), "男性死亡率");
         }, "选定原始数据变量不够!"},
        {"the default texts", [](Form* f) { choose_all(f); }, "数据逻辑错误!\n年末总人口数必须大于0."},
        {"a name that is a field", [&](Form* f) {
             choose_all(f);
             edit(f, "Edit1")->setText(text(natural));
             edit(f, "Edit2")->setText(text(male_births));
             edit(f, "Edit3")->setText(text(female_births));
             // Naming the female output after an existing field is refused only once every earlier
             // check has passed.
             edit(f, "Edit5")->setText("女性人口");
         }, "女性人口变量已存在，请输入新的变量名."},
        {"a total out of reach", [&](Form* f) {
             choose_all(f);
             edit(f, "Edit1")->setText(text(natural * 0.6L));
             edit(f, "Edit2")->setText(text(male_births));
             edit(f, "Edit3")->setText(text(female_births));
         }, "数据逻辑错误!!!请检查数据!\n按0.02岁的步长调整男女死亡水平, 推算的年末总人口仍不能与"
            "年末总人口数相差在十万分之一以内: 请检查年末总人口数和出生数."},
    };
    // One open table serves every case, so each refusal must leave it at six fields for the next
    // case.
    ProjectionTable input(ages, stationary_row, "input", ".db");
    input.table.close();
    open(input.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the comparison sees only that case's message.
        svc.messages.clear();
        const bool shown = run<Form>(&shell::Tquilta::N7Click, [&](Form* f) {
            c.script(f);
            button(f, "BitBtn2")->click();
        });
        // A refused input leaves the form visible when the script ends, ready for corrected input.
        EXPECT_TRUE(shown);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(shell::main_table_field_count(), 6);
        EXPECT_TRUE(main->Table1.active());
    }
}

// A death rate of 0 at the last age stops the loader with the division error; 运算 then refuses
// the half-built life table instead of using it.
TEST_F(YearEndRefusals, IncompleteLifeTableIsNotUsed)
{
    // A female death rate of 0 at the last age makes the loader fail with a division error while
    // the field is chosen. Pressing 运算 then refuses the female rates instead of using the
    // half-built life table.
    ProjectionTable input(ages, [](int x) {
        InputRow r = stationary_row(x);
        if (x == ages - 1) r.m_female = 0;
        return r;
    }, "input", ".db");
    input.table.close();
    open(input.path);
    const bool shown = run<Form>(&shell::Tquilta::N7Click, [&](Form* f) {
        choose_all(f);
        edit(f, "Edit1")->setText(text(stationary_total()));
        edit(f, "Edit2")->setText(text(male_births));
        edit(f, "Edit3")->setText(text(female_births));
        button(f, "BitBtn2")->click();
    });
    EXPECT_TRUE(shown);
    // Exactly two messages come in order: the loader's error first, then 运算's refusal as
    // information.
    ASSERT_EQ(svc.messages.size(), 2u);
    EXPECT_EQ(svc.messages[0].kind, ui::ScriptedServices::Message::Error);
    EXPECT_EQ(svc.messages[0].text, "Floating point division by zero");
    EXPECT_EQ(svc.messages[1].kind, ui::ScriptedServices::Message::Information);
    EXPECT_EQ(svc.messages[1].text, "女性年龄别死亡率数据格式不正确.");
    EXPECT_EQ(shell::main_table_field_count(), 6);
}

// BitBtn1 closes the form without showing any message and leaves the table at six fields.
TEST_F(YearEndRefusals, CancelClosesAndChangesNothing)
{
    ProjectionTable input(ages, stationary_row, "input", ".db");
    input.table.close();
    open(input.path);
    const bool shown = run<Form>(&shell::Tquilta::N7Click, [&](Form* f) { button(f, "BitBtn1")->click(); });
    EXPECT_FALSE(shown);
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_EQ(shell::main_table_field_count(), 6);
}

}  // namespace
