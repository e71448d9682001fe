// A value typed into the main grid that cannot be written: one question names the reason and lets
// the user drop the edit (the command goes on) or keep it and go back to the grid.
#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <functional>
#include <sys/stat.h>

#include "platform/db/atomic_file.h"
#include "shell/dataset_model.h"
#include "shell/db_grid.h"
#include "shell_test_util.h"

namespace vantelo::shell::testing {
namespace {

db::Value file_value(const QString& file, int row, int col)
{
    db::Dataset t;
    t.set_table_name(file.toStdString());
    t.open();
    return t.value_at(row, col);
}

// The ways a write of the pending record fails, each made to happen after the table was opened.
struct Failure {
    const char* name;
    const char* reason;  // part of the message the engine gives
    std::function<void(const QString& file)> make;
    std::function<void(const QString& file)> undo;
};

const Failure failures[] = {
    {"changed by another program", "no longer matches",
     [](const QString& file) {
         db::Dataset other;
         other.set_table_name(file.toStdString());
         other.open();
         other.move_to(10);
         other.edit();
         other.field(1).set_as_float(other.field(1).as_float() + 1);
         other.post();
     },
     [](const QString&) {}},
    {"read-only file", "Permission denied",
     [](const QString& file) { ::chmod(file.toLocal8Bit().constData(), 0444); },
     [](const QString& file) { ::chmod(file.toLocal8Bit().constData(), 0644); }},
    {"disk full", "No space left on device",
     [](const QString&) { db::set_write_fault_hook([](const char*) { return ENOSPC; }); },
     [](const QString&) { db::set_write_fault_hook({}); }},
};

class PendingEdit : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        win->show();
        prepare(path("other.DB"));
        prepare(path("t.DB"));
        ASSERT_EQ(table_open, 1);
        svc.clear();
    }
    void TearDown() override
    {
        db::set_write_fault_hook({});
        MainWindowTest::TearDown();
    }
    void type_into(int row, int col, const QString& text) { testing::type_into(*win, row, col, text); }
    QString shown(int row, int col) { return win->DataSource1->index(row, col).data().toString(); }
    // The one question asked, which names the reason.
    void expect_one_question(const char* reason)
    {
        ASSERT_EQ(svc.messages.size(), 1u) << svc.message_texts().join("|").toStdString();
        EXPECT_EQ(svc.messages[0].kind, ui::ScriptedServices::Message::Question);
        EXPECT_TRUE(svc.messages[0].text.startsWith("当前记录的修改无法保存："));
        EXPECT_TRUE(svc.messages[0].text.contains(reason)) << svc.messages[0].text.toStdString();
        EXPECT_TRUE(svc.messages[0].text.contains("放弃这个修改并继续吗？"));
    }
};

// Each way the write fails: No keeps the edit on its row and the table open; Yes drops the edit
// and 关闭 closes the table, the file as it was.
TEST_F(PendingEdit, EachFailureOffersToDropOrKeep)
{
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        if (!win->Table1.active()) open(path("t.DB"));
        const db::Value before = file_value(path("t.DB"), 3, 2);
        type_into(3, 2, "789");
        f.make(path("t.DB"));
        svc.clear();
        svc.question_answers.push_back(false);
        win->menu_item("Close1")->trigger();
        expect_one_question(f.reason);
        EXPECT_EQ(table_open, 1);
        EXPECT_TRUE(win->Table1.active());
        EXPECT_TRUE(win->Table1.modified());
        EXPECT_EQ(win->Table1.rec_no(), 3);
        EXPECT_EQ(win->DBGrid1->currentIndex().row(), 3);
        EXPECT_EQ(shown(3, 2), "789");

        svc.clear();
        svc.question_answers.push_back(true);
        win->menu_item("Close1")->trigger();
        expect_one_question(f.reason);
        EXPECT_EQ(table_open, 0);
        EXPECT_FALSE(win->Table1.active());
        f.undo(path("t.DB"));
        EXPECT_EQ(file_value(path("t.DB"), 3, 2), before);
    }
}

// After Yes each command goes on without the edit; after No it does nothing.
TEST_F(PendingEdit, CommandsGoOnAfterTheEditIsDroppedAndStopAfterKeep)
{
    int launched = 0;
    register_window("Compute1", [&](Tquilta& main) -> QWidget* {
        ++launched;
        return new QDialog(&main);
    });
    win->update_launchers();
    ui::ScopedWindowRunner runner([](QWidget*, bool) { return 0; });
    struct Case {
        const char* name;
        std::function<void()> command;
        std::function<void(bool dropped)> check;
    } cases[] = {
        {"关闭", [this] { win->menu_item("Close1")->trigger(); },
         [this](bool dropped) { EXPECT_EQ(win->Table1.active(), !dropped); }},
        {"保存", [this] { win->menu_item("Save1")->trigger(); },
         [this](bool dropped) { EXPECT_EQ(win->Table1.modified(), !dropped); }},
        {"打开",
         [this] {
             svc.open_answers.push_back(path("other.DB"));
             win->menu_item("Open1")->trigger();
         },
         [this](bool dropped) {
             EXPECT_EQ(current_table_file, dropped ? path("other.DB") : path("t.DB"));
             EXPECT_EQ(svc.open_dialogs, dropped ? 1 : 0);
         }},
        {"数据准备",
         [this] {
             QFile::remove(path("new.DB"));
             svc.save_answers.push_back(path("new.DB"));
             win->menu_item("N10")->trigger();
         },
         [this](bool dropped) {
             EXPECT_EQ(current_table_file, dropped ? path("new.DB") : path("t.DB"));
             EXPECT_EQ(QFile::exists(path("new.DB")), dropped);
         }},
        {"计算", [this] { win->menu_item("Compute1")->trigger(); },
         [&launched](bool dropped) { EXPECT_EQ(launched, dropped ? 1 : 0); }},
        {"退出", [this] { win->menu_item("Exit1")->trigger(); },
         [this](bool dropped) { EXPECT_EQ(win->isVisible(), !dropped); }},
    };
    for (const Case& c : cases)
        for (bool drop : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (drop ? ", dropped" : ", kept"));
            if (!win->isVisible()) win->show();
            win->Table1.cancel();
            svc.open_answers.clear();
            svc.save_answers.clear();
            open(path("t.DB"));
            launched = 0;
            type_into(4, 1, "321");
            failures[0].make(path("t.DB"));
            svc.clear();
            svc.question_answers.push_back(drop);
            c.command();
            expect_one_question(failures[0].reason);
            c.check(drop);
            if (!drop) {
                EXPECT_EQ(shown(4, 1), "321");
                EXPECT_EQ(win->DBGrid1->currentIndex().row(), 4);
            }
            EXPECT_NE(file_value(path("t.DB"), 4, 1), db::Value(321.0));
        }
    register_window("Compute1", {});
}

// 关于, 预测向导 and 内容 neither read nor close the table: they write nothing and ask nothing,
// and the value being typed stays. 新建 opens its window the same way; its 创建, which replaces
// the table, asks as 关闭 does.
TEST_F(PendingEdit, CommandsThatDoNotReadTheTableLeaveTheValue)
{
    int windows = 0;
    for (const char* item : {"About1", "N8", "New1"})
        register_window(item, [&](Tquilta& main) -> QWidget* {
            ++windows;
            return new QDialog(&main);
        });
    win->update_launchers();
    ui::ScopedWindowRunner runner([](QWidget*, bool) { return 0; });
    type_into(2, 1, "55");
    failures[0].make(path("t.DB"));
    for (const char* item : {"About1", "N8", "Content1", "New1"}) {
        SCOPED_TRACE(item);
        svc.clear();
        win->menu_item(item)->trigger();
        for (const auto& m : svc.messages) EXPECT_NE(m.kind, ui::ScriptedServices::Message::Question);
        EXPECT_TRUE(win->DBGrid1->editing());
        EXPECT_EQ(win->Table1.state(), db::Dataset::State::Browse);
    }
    EXPECT_EQ(windows, 3);
    for (const char* item : {"About1", "N8", "New1"}) register_window(item, {});
}

// Escape in the grid drops the value: in the open editor what was typed, then the record's edit.
TEST_F(PendingEdit, EscapeDropsTheEdit)
{
    DBGrid* g = win->DBGrid1;
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    type_into(6, 1, "12");
    g->commit_editor();
    ASSERT_EQ(win->Table1.state(), db::Dataset::State::Edit);
    type_into(6, 2, "34");
    QTest::keyClick(g->indexWidget(g->model()->index(6, 2)), Qt::Key_Escape);
    EXPECT_FALSE(g->editing());
    EXPECT_EQ(shown(6, 2), "0");
    EXPECT_EQ(shown(6, 1), "12");
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(win->Table1.state(), db::Dataset::State::Browse);
    EXPECT_EQ(shown(6, 1), "0");
    win->menu_item("Close1")->trigger();
    EXPECT_TRUE(svc.messages.empty()) << svc.message_texts().join("|").toStdString();
    EXPECT_EQ(file_value(path("t.DB"), 6, 1), db::Value(0.0));
}

// A write that fails as the user moves to another row is shown, and the grid stays on the row
// being edited, so that what is typed next goes to the record that holds the edit.
TEST_F(PendingEdit, FailedWriteOnMovingKeepsTheCursorOnTheEditedRow)
{
    DBGrid* g = win->DBGrid1;
    type_into(3, 1, "5");
    g->commit_editor();
    failures[2].make(path("t.DB"));
    g->setCurrentIndex(win->DataSource1->index(7, 1));
    QCoreApplication::processEvents();
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].kind, ui::ScriptedServices::Message::Error);
    EXPECT_TRUE(svc.messages[0].text.contains("No space left on device"));
    EXPECT_EQ(win->Table1.rec_no(), 3);
    EXPECT_EQ(g->currentIndex().row(), 3);
    EXPECT_EQ(win->DataSource1->headerData(3, Qt::Vertical, Qt::DisplayRole).toString(), "I");
    failures[2].undo(path("t.DB"));
    g->setCurrentIndex(win->DataSource1->index(7, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(g->currentIndex().row(), 7);
    EXPECT_EQ(file_value(path("t.DB"), 3, 1), db::Value(5.0));
}

}  // namespace
}  // namespace vantelo::shell::testing
