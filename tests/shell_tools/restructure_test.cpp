// 数据管理 > 修改表结构: the grid of the current table's fields edited with the keys and applied as
// add and drop statements, checked through the engine and independent readers.
#include <QLabel>
#include <QPushButton>

#include "platform/db/dbase.h"
#include "shell/Table_Restructure.h"
#include "shell/Table_info.h"
#include "shell/structure_grid_view.h"
#include "tests/common/text_fit.h"
#include "tests/db_dbase/independent.h"
#include "tests/db_paradox/pxlib_reader.h"
#include "tools_test_util.h"

namespace vantelo::shell::testing {
namespace {

// Each test runs once per table format, with the parameter being the extension added to the
// sample's name, so the same steps check a Paradox table and a dBASE table.
class Restructure : public ToolsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // file keeps the path that single_region returned; alter() quotes it to build the exact
        // statements the tests expect.
        file = single_region(QString("single") + GetParam());
        // Every statement the query runs is recorded in order, so a test can compare the full add
        // and drop sequence or see that nothing ran.
        win->Query1.on_execute = [this](const std::string& s) { statements.push_back(s); };
    }
    // Opens the window through the menu handler and takes the last window shown. While the window
    // is up, structure_edit_mode is 2; it goes back to 0 after a successful confirm or a cancel.
    TTable_Restructure_Frm* open_window()
    {
        win->Restructure1Click();
        auto* w = last_shown<TTable_Restructure_Frm>();
        EXPECT_NE(w, nullptr);
        EXPECT_EQ(structure_edit_mode, 2);
        w->show();
        return w;
    }
    bool dbase() const { return std::string(GetParam()) == ".dbf"; }
    // The name a field is stored under in this format.
    std::string stored(const std::string& name) const { return dbase() ? db::dbase_stored_name(name) : name; }
    // Each row of the table-info grid is joined with spaces and trimmed, so a row with an empty
    // width cell reads "1 年龄 Integer" with no trailing space.
    QStringList structure_display()
    {
        win->Table_infoClick();
        QStringList out;
        auto* info = last_shown<TTable_info_frm>();
        for (const QStringList& row : grid_rows(info->StringGrid1)) out << row.join(' ').trimmed();
        return out;
    }
    std::string alter(const std::string& rest) const { return "alter table \"" + file.toStdString() + "\" " + rest; }
    // The single confirmation shown before drops; several fields go into one string, joined with 、
    // as DroppingFieldsThatHoldDataIsAskedFirst passes them.
    static QString drop_question(const std::string& fields)
    {
        return QString::fromStdString("确认后将删除字段 " + fields + " 及其中的全部数据, 删除后不能恢复. 继续吗?");
    }

    QString file;
    std::vector<std::string> statements;
};

TEST_P(Restructure, AddsTwoFieldsThenDropsOne)
{
    TTable_Restructure_Frm* w = open_window();
    EXPECT_EQ(w->windowTitle(), "表结构修改");
    EXPECT_EQ(w->findChild<QLabel*>("Label4")->text(), "字段号宽度");
    EXPECT_EQ(w->StringGrid1->toolTip(), "Use Arrow or Del Button to add or delete fields.");
    EXPECT_EQ(w->Button5->text(), "确认");
    EXPECT_EQ(test_text_fit::clipped_texts(w), QStringList{});
    EXPECT_EQ(old_field_count, 6);
    ASSERT_EQ(old_structure.size(), 6u);
    EXPECT_EQ(old_structure[5].FieldName, stored("年龄别生育率"));
    StructureGrid* g = w->StringGrid1;
    EXPECT_FALSE(g->editing());

    // click_cell takes the row, then the column: row 5 is the sixth field, 年龄别生育率, and Del removes
    // it, leaving 5 rows.
    click_cell(g, 5, 1);
    key(g, Qt::Key_Delete);
    ASSERT_EQ(g->rowCount(), 5);
    click_cell(g, 4, 1);
    // Down on the last row appends a row, moves to it and starts editing, so the new field lands
    // in row 5.
    key(g, Qt::Key_Down);
    EXPECT_TRUE(g->editing());
    ASSERT_EQ(g->rowCount(), 6);
    EXPECT_EQ(g->currentRow(), 5);
    enter_row(g, 5, "备注", 'C', "12");
    key(g, Qt::Key_Down);
    ASSERT_EQ(g->rowCount(), 7);
    enter_row(g, 6, "权重", 'F');
    // structure_cell takes the column first, the reverse of click_cell; the number cell of the
    // seventh row reads 7.
    EXPECT_EQ(structure_cell(g, 0, 6), "7");

    // The queued true answers the drop question, which is asked because the dropped field holds
    // data.
    svc.question_answers.push_back(true);
    w->Button5->click();
    EXPECT_EQ(svc.message_texts(), QStringList{drop_question(stored("年龄别生育率"))});
    // The additions come first in grid order and the drop comes last, even though the delete was
    // the first edit made.
    EXPECT_EQ(statements, (std::vector<std::string>{alter("add 备注 Char(12)"), alter("add 权重 Float"),
                                                    alter("drop " + stored("年龄别生育率"))}));
    EXPECT_EQ(add_field_list, (std::vector<std::string>{"备注 Char(12)", "权重 Float"}));
    EXPECT_EQ(structure_edit_mode, 0);
    EXPECT_TRUE(w->isHidden());
    // After the confirm, the window is hidden and its result reads Rejected.
    EXPECT_EQ(w->result(), QDialog::Rejected);
    ASSERT_TRUE(win->Table1.active());
    // The table is open again, and only once.
    EXPECT_EQ(table_open, 1);

    const QString age = dbase() ? "Integer" : "Integer";
    EXPECT_EQ(structure_display(), (QStringList{"1 年龄 " + age, "2 男性人口 Float", "3 女性人口 Float",
                                                "4 男性死亡率 Float", "5 女性死亡率 Float", "6 备注 Char 12",
                                                "7 权重 Float"}));
    // The records, through the engine: 81, ages in order, the new fields empty.
    db::Dataset& t = win->Table1;
    // The 81 records keep their order; k follows the row, so the ages read 0 to 80. The new float
    // reads 0, and the new Char is null.
    ASSERT_EQ(t.record_count(), 81);
    int k = 0;
    for (t.first(); !t.eof(); t.next(), ++k) {
        EXPECT_EQ(t.field_by_name("年龄").as_float(), k);
        EXPECT_EQ(t.field_by_name("权重").as_float(), 0);
        EXPECT_TRUE(t.field_by_name("备注").is_null());
    }
    // And through an independent reader.
    if (!dbase()) {
        // The pxlib reader checks the file apart from the engine: the Char width of 12 is stored,
        // and the blank float is read back as 0.0.
        pxtest::PxTable px = pxtest::px_read(file.toStdString());
        ASSERT_EQ(px.fields.size(), 7u);
        EXPECT_EQ(dbase_test::to_utf8(px.fields[5].name), "备注");
        EXPECT_EQ(px.fields[5].len, 12);
        EXPECT_EQ(dbase_test::to_utf8(px.fields[6].name), "权重");
        ASSERT_EQ(px.records.size(), 81u);
        for (int r = 0; r < 81; ++r) {
            EXPECT_EQ(px.records[r][0].l, r);
            EXPECT_TRUE(px.records[r][5].null);
            EXPECT_EQ(px.records[r][6].d, 0.0);   // a blank number reads 0
        }
    } else {
        // The OGR reader gives each value as an optional string; "?" shows only when the age has
        // no value, and the new Char has none.
        dbase_test::IndepTable ogr = dbase_test::ogr_read(file.toStdString());
        ASSERT_EQ(ogr.fields.size(), 7u);
        EXPECT_EQ(ogr.fields[5].name, "备注");
        EXPECT_EQ(ogr.fields[6].name, "权重");
        ASSERT_EQ(ogr.rows.size(), 81u);
        for (int r = 0; r < 81; ++r) {
            EXPECT_EQ(ogr.rows[r][0].value_or("?"), std::to_string(r));
            EXPECT_FALSE(ogr.rows[r][5].has_value());
        }
    }
}

TEST_P(Restructure, UnchangedGridRunsNothing)
{
    // The bytes of the file before any edit show that the later confirms wrote nothing.
    const QByteArray before = file_bytes(file);
    TTable_Restructure_Frm* w = open_window();
    w->Button5->click();
    EXPECT_TRUE(statements.empty());
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(file_bytes(file), before);
    // A changed type of a field that keeps its name is not applied either.
    w = open_window();
    // set_structure_cell takes the column, then the row: column 2 is the type and column 3 the
    // width of row 1, 男性人口. No statement and no message come from this change.
    set_structure_cell(w->StringGrid1, 2, 1, "Char");
    set_structure_cell(w->StringGrid1, 3, 1, "12");
    w->Button5->click();
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_TRUE(statements.empty());
    EXPECT_EQ(file_bytes(file), before);
    // 取消 changes nothing.
    w = open_window();
    // A rename followed by Button6 (取消) runs no statement and resets the edit mode.
    set_structure_cell(w->StringGrid1, 1, 1, "别名");
    w->Button6->click();
    EXPECT_EQ(structure_edit_mode, 0);
    EXPECT_TRUE(statements.empty());
}

TEST_P(Restructure, RenameAddsAnEmptyFieldAndDropsTheOld)
{
    // Some data in 女性人口 first, to see it go.
    db::Dataset& t = win->Table1;
    // A value in the first record makes the old field hold data, so the drop asks its question.
    t.first();
    t.edit();
    t.field_by_name("女性人口").set_as_float(123);
    t.post();
    TTable_Restructure_Frm* w = open_window();
    // Column 1 of row 2 is the name of 女性人口. The rename becomes an add of 女性人口2 followed by a drop
    // of 女性人口; the value 123 is not carried over, so the new field is null.
    set_structure_cell(w->StringGrid1, 1, 2, "女性人口2");
    svc.question_answers.push_back(true);
    w->Button5->click();
    EXPECT_EQ(svc.message_texts(), QStringList{drop_question("女性人口")});
    EXPECT_EQ(statements, (std::vector<std::string>{alter("add 女性人口2 Float"), alter("drop 女性人口")}));
    EXPECT_EQ(win->field_names().last(), "女性人口2");
    EXPECT_FALSE(win->field_names().contains("女性人口"));
    t.first();
    EXPECT_TRUE(t.field_by_name("女性人口2").is_null());
}

TEST_P(Restructure, CharRowWithoutWidthChangesNothing)
{
    const QByteArray before = file_bytes(file);
    TTable_Restructure_Frm* w = open_window();
    StructureGrid* g = w->StringGrid1;
    // setRowCount adds the seventh row directly, without the Down key, and its width cell stays
    // empty.
    g->setRowCount(7);
    set_structure_cell(g, 1, 6, "备注");
    set_structure_cell(g, 2, 6, "Char");
    w->Button5->click();
    // The empty width is refused before any statement runs, and the window stays open for a
    // correction.
    EXPECT_EQ(svc.message_texts(), (QStringList{"'' is not a valid integer value"}));
    EXPECT_TRUE(statements.empty());
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(file_bytes(file), before);
}

TEST_P(Restructure, EngineErrorLeavesTheTableOpen)
{
    TTable_Restructure_Frm* w = open_window();
    StructureGrid* g = w->StringGrid1;
    // Rows 6 and 7 add x and X, and row 0, 年龄, is deleted. The question comes before any statement
    // runs.
    g->setRowCount(8);
    set_structure_cell(g, 1, 6, "x");
    set_structure_cell(g, 2, 6, "Float");
    set_structure_cell(g, 1, 7, "X");   // the engine knows no difference of case
    set_structure_cell(g, 2, 7, "Float");
    click_cell(g, 0, 1);
    key(g, Qt::Key_Delete);   // 年龄 would be dropped after the additions
    svc.question_answers.push_back(true);
    w->Button5->click();
    EXPECT_EQ(svc.message_texts(), (QStringList{drop_question("年龄"), "Duplicate field name 'X'"}));
    // Both additions reached the query and the second one failed, so the drop queued after them
    // never ran: 年龄 is still first, and the count is 6 + 1.
    EXPECT_EQ(statements.size(), 2u);
    // The first addition stays; the table is open again and current; the window stays open.
    EXPECT_TRUE(win->Table1.active());
    EXPECT_EQ(table_open, 1);
    EXPECT_EQ(win->field_names().size(), 7);
    EXPECT_EQ(win->field_names().first(), "年龄");
    EXPECT_EQ(win->Table1.record_count(), 81);
    EXPECT_FALSE(w->isHidden());
}

// Fields that hold data are named in one question before anything is dropped; No changes nothing
// and keeps the window open. A field without any value goes without a question.
TEST_P(Restructure, DroppingFieldsThatHoldDataIsAskedFirst)
{
    const QByteArray before = file_bytes(file);
    TTable_Restructure_Frm* w = open_window();
    StructureGrid* g = w->StringGrid1;
    // Row 5 is deleted before row 1, yet the question lists 男性人口 first, in grid order.
    click_cell(g, 5, 1);
    key(g, Qt::Key_Delete);
    click_cell(g, 1, 1);
    key(g, Qt::Key_Delete);
    svc.question_answers.push_back(false);
    w->Button5->click();
    EXPECT_EQ(svc.message_texts(), QStringList{drop_question(stored("男性人口") + "、" + stored("年龄别生育率"))});
    EXPECT_TRUE(statements.empty());
    EXPECT_FALSE(w->isHidden());
    // Answering No keeps the window in edit mode 2; Button6 then closes it before the second part.
    EXPECT_EQ(structure_edit_mode, 2);
    EXPECT_EQ(file_bytes(file), before);
    w->Button6->click();

    // An empty field added, then dropped: no question.
    w = open_window();
    g = w->StringGrid1;
    g->setRowCount(7);
    set_structure_cell(g, 1, 6, "空");
    set_structure_cell(g, 2, 6, "Float");
    // With no drop, the confirm asks nothing and adds 空 as the seventh field.
    w->Button5->click();
    ASSERT_EQ(win->field_names().size(), 7);
    // The earlier messages and statements are cleared, so the checks below see only the drop of 空.
    svc.clear();
    statements.clear();
    w = open_window();
    g = w->StringGrid1;
    click_cell(g, 6, 1);
    key(g, Qt::Key_Delete);
    w->Button5->click();
    EXPECT_TRUE(svc.messages.empty()) << svc.message_texts().join("|").toStdString();
    EXPECT_EQ(statements, std::vector<std::string>{alter("drop 空")});
    EXPECT_EQ(win->field_names().size(), 6);
}

// The last argument gives the instantiated tests readable names, Paradox and dBASE, instead of the
// extension strings.
INSTANTIATE_TEST_SUITE_P(Formats, Restructure, ::testing::Values(".DB", ".dbf"),
                         [](const auto& info) { return std::string(info.param) == ".DB" ? "Paradox" : "dBASE"; });

// This fixture does no SetUp of its own, so no table is open until a test opens one.
class RestructureKeys : public ToolsTest {};

TEST_F(RestructureKeys, DelOnTheOnlyRowAndNoTable)
{
    // With no table open, the command shows only the message, opens no window and leaves the mode
    // at 0.
    win->Restructure1Click();
    EXPECT_EQ(svc.message_texts(), (QStringList{"没有打开的数据表!"}));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(structure_edit_mode, 0);
    svc.clear();
    db::execute_statement("Create table \"" + path("one.db").toStdString() + "\" (年龄 integer)");
    open(path("one.db"));
    win->Restructure1Click();
    auto* w = last_shown<TTable_Restructure_Frm>();
    ASSERT_NE(w, nullptr);
    w->show();
    click_cell(w->StringGrid1, 0, 1);
    // Del on the only row removes nothing; the row keeps its number, name, Integer type and empty
    // width.
    key(w->StringGrid1, Qt::Key_Delete);
    EXPECT_EQ(grid_rows(w->StringGrid1), (QList<QStringList>{{"1", "年龄", "Integer", ""}}));
    // Up on the last row turns editing off and keeps a named row.
    key(w->StringGrid1, Qt::Key_Down);
    key(w->StringGrid1, Qt::Key_Up);
    EXPECT_FALSE(w->StringGrid1->editing());
    // Down had appended an empty second row; after Up the count is back to 1, so the blank row is
    // not kept.
    EXPECT_EQ(w->StringGrid1->rowCount(), 1);
}

// The restructure grid shares the new-table grid's fixed number column: the current cell starts
// in the first field's name and never enters the numbers.
TEST_F(RestructureKeys, NumbersAreTheFixedColumn)
{
    single_region("p.DB");
    win->Restructure1Click();
    auto* w = last_shown<TTable_Restructure_Frm>();
    ASSERT_NE(w, nullptr);
    w->show();
    StructureGrid* g = w->StringGrid1;
    ASSERT_EQ(g->rowCount(), 6);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 1);
    // Neither Left from column 1 nor a click in column 0 moves the current cell off (0, 1).
    key(g, Qt::Key_Left);
    click_cell(g, 3, 0);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 1);
    for (int r = 0; r < g->rowCount(); ++r) {
        EXPECT_EQ(structure_cell(g, 0, r), QString::number(r + 1));
        // Each number cell has none of the editable, selectable or enabled flags, so it can be
        // neither edited nor chosen.
        EXPECT_EQ(g->item(r, 0)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsEnabled),
                  Qt::NoItemFlags);
    }
    // A row added with Down gets its fixed number cell too.
    g->setCurrentCell(5, 1);
    key(g, Qt::Key_Down);
    ASSERT_EQ(g->rowCount(), 7);
    ASSERT_NE(g->item(6, 0), nullptr);
    EXPECT_EQ(g->item(6, 0)->text(), "7");
    EXPECT_FALSE(g->item(6, 0)->flags() & Qt::ItemIsEditable);
}

}  // namespace
}  // namespace vantelo::shell::testing
