// Data preparation: the empty single-region and urban/rural input tables.
#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "platform/db/atomic_file.h"
#include "platform/db/dbase.h"
#include "shell/dataset_model.h"
#include "tests/common/save_type_case.h"
#include "shell_test_util.h"

namespace vantelo::shell::testing {
namespace {

using DataPreparation = MainWindowTest;

const std::vector<std::string> single_names = {"年龄", "男性人口", "女性人口", "男性死亡率", "女性死亡率", "年龄别生育率"};
const std::vector<std::string> urban_rural_names = {
    "年龄",         "农村男性人口", "农村女性人口", "农村男性死亡率", "农村女性死亡率", "农村年龄别生育率",
    "城镇男性人口", "城镇女性人口", "城镇男性死亡率", "城镇女性死亡率", "城镇年龄别生育率"};

// Reads the file again with a dataset of its own and checks the layout and the values.
void expect_input_table(const QString& file, const std::vector<std::string>& names, bool dbase)
{
    db::Dataset t;
    t.set_table_name(file.toStdString());
    t.open();
    ASSERT_EQ(t.field_count(), static_cast<int>(names.size()));
    for (int i = 0; i < t.field_count(); ++i) {
        // dBASE keeps at most 10 bytes of a name.
        std::string expected = dbase ? db::dbase_stored_name(names[i]) : names[i];
        EXPECT_EQ(t.field_def(i).name, expected) << i;
        EXPECT_EQ(t.field_def(i).type, i == 0 ? (dbase ? t.field_def(0).type : db::FieldType::Integer)
                                              : db::FieldType::Float)
            << i;
    }
    ASSERT_EQ(t.record_count(), 81);
    int k = 0;
    for (t.first(); !t.eof(); t.next(), ++k) {
        EXPECT_EQ(t.field(0).as_float(), k);
        for (int j = 1; j < t.field_count(); ++j) EXPECT_EQ(t.field(j).as_float(), 0.0) << k << "," << j;
    }
    EXPECT_EQ(k, 81);
}

TEST_F(DataPreparation, CreatesTheLayoutsInBothFormats)
{
    const struct {
        const char* file;
        bool urban_rural;
        bool dbase;
    } cases[] = {
        {"single.DB", false, false},
        {"single.dbf", false, true},
        {"urban_rural.DB", true, false},
        {"urban_rural.dbf", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        prepare(path(c.file), c.urban_rural);
        ASSERT_TRUE(svc.messages.empty()) << svc.message_texts().join("|").toStdString();
        EXPECT_EQ(table_open, 1);
        EXPECT_EQ(current_table_file, path(c.file));
        EXPECT_TRUE(win->Table1.active());
        EXPECT_EQ(win->DataSource1->rowCount(), 81);
        EXPECT_EQ(win->DataSource1->columnCount(), c.urban_rural ? 11 : 6);
        EXPECT_EQ(win->DataSource1->index(80, 0).data().toString(), "80");
        EXPECT_EQ(win->DataSource1->index(80, 1).data().toString(), "0");
        expect_input_table(path(c.file), c.urban_rural ? urban_rural_names : single_names, c.dbase);
        win->SaveDialog1.file_name.clear();
    }
}

// The name is checked before anything else: an existing file is neither created nor overwritten,
// and the table open before stays open and shown.
TEST_F(DataPreparation, ExistingFileIsNeitherCreatedNorOverwritten)
{
    prepare(path("p1.DB"));
    prepare(path("open.DB"), true);
    ASSERT_EQ(table_open, 1);
    QByteArray before = file_bytes(path("p1.DB"));
    ASSERT_FALSE(before.isEmpty());
    svc.clear();
    prepare(path("p1.DB"), true);
    EXPECT_EQ(svc.message_texts(), QStringList{" 文件已存在，请输入新文件名."});
    EXPECT_EQ(svc.messages[0].kind, ui::ScriptedServices::Message::Information);
    EXPECT_EQ(file_bytes(path("p1.DB")), before);
    EXPECT_EQ(table_open, 1);
    EXPECT_TRUE(win->Table1.active());
    EXPECT_EQ(current_table_file, path("open.DB"));
    EXPECT_EQ(win->DataSource1->columnCount(), 11);
}

// A Cancel leaves the open table open and shown, creates nothing and says nothing: at the
// dialog's first use, and after an earlier preparation whose name the dialog still holds.
TEST_F(DataPreparation, CancelledDialogLeavesTheOpenTableOpen)
{
    struct Case {
        const char* name;
        bool earlier_preparation;
        bool urban_rural;
    } cases[] = {
        {"first use", false, false},
        {"after an earlier preparation", true, false},
        {"urban/rural after an earlier preparation", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("p1.DB"));
        QFile::remove(path("open.DB"));
        // The table open before the command, prepared in a main window of its own.
        win.reset();
        {
            Tquilta other;
            svc.save_answers.push_back(path("open.DB"));
            other.N11Click();
        }
        win = std::make_unique<Tquilta>();
        if (c.earlier_preparation) prepare(path("p1.DB"));
        win->Close1Click();
        open(path("open.DB"));
        ASSERT_EQ(table_open, 1);
        const QByteArray before = file_bytes(path("open.DB"));
        svc.clear();
        std::vector<std::string> statements;
        win->Query1.on_execute = [&](const std::string& s) { statements.push_back(s); };
        svc.save_answers.push_back(QString());
        if (c.urban_rural) win->N11Click();
        else win->N10Click();
        EXPECT_EQ(svc.save_dialogs, 1);
        EXPECT_TRUE(svc.messages.empty()) << svc.message_texts().join("|").toStdString();
        EXPECT_TRUE(statements.empty());
        EXPECT_EQ(table_open, 1);
        EXPECT_TRUE(win->Table1.active());
        EXPECT_EQ(QString::fromStdString(win->Table1.table_name()), path("open.DB"));
        EXPECT_EQ(current_table_file, path("open.DB"));
        EXPECT_EQ(win->DataSource1->rowCount(), 81);
        EXPECT_EQ(win->DataSource1->columnCount(), 11);
        EXPECT_EQ(file_bytes(path("open.DB")), before);
        EXPECT_EQ(QFileInfo::exists(path("p1.DB")), c.earlier_preparation);
    }
}

TEST_F(DataPreparation, DialogRemembersTheLastNameSoOkOnItMeetsTheExistingFile)
{
    prepare(path("p1.DB"));
    svc.clear();
    win->N11Click();  // OK: the dialog still holds p1.DB
    EXPECT_EQ(svc.message_texts(), QStringList{" 文件已存在，请输入新文件名."});
    EXPECT_EQ(table_open, 1);
    EXPECT_EQ(current_table_file, path("p1.DB"));
}

// A table that cannot be made (a folder that does not exist) is reported; the table open before
// stays open, and without one none is open.
TEST_F(DataPreparation, EngineErrorLeavesTheOpenTableOpen)
{
    for (bool with_table : {false, true}) {
        SCOPED_TRACE(with_table);
        if (with_table) prepare(path("open.DB"));
        svc.clear();
        svc.save_answers.push_back(path("no_such_dir/p.DB"));
        win->menu_item("N10")->trigger();
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.messages[0].kind, ui::ScriptedServices::Message::Error);
        EXPECT_EQ(table_open, with_table ? 1 : 0);
        EXPECT_EQ(win->Table1.active(), with_table);
        EXPECT_FALSE(QFileInfo::exists(path("no_such_dir/p.DB")));
    }
}

// A failure at any write of the new table (each system call that writes, flushes or renames
// fails in turn, as on a full disk) leaves no new file and no temporary one, shows no half
// table, and keeps the table open before open and shown, its file unchanged.
TEST_F(DataPreparation, AFailureAtEachWriteLeavesNoFileAndTheOpenTableOpen)
{
    for (const char* ext : {".DB", ".dbf"}) {
        SCOPED_TRACE(ext);
        win.reset();
        win = std::make_unique<Tquilta>();
        QFile::remove(path("open.DB"));
        prepare(path("open.DB"), true);
        ASSERT_EQ(table_open, 1);
        QByteArray before = file_bytes(path("open.DB"));
        const QString target = path(QStringLiteral("new") + ext);
        int failures = 0;
        for (int fail_at = 1;; ++fail_at) {
            SCOPED_TRACE(fail_at);
            int calls = 0;
            std::vector<std::string> failed_call;
            db::set_write_fault_hook([&](const char* call) {
                if (++calls != fail_at) return 0;
                failed_call.push_back(call);
                return ENOSPC;
            });
            svc.clear();
            svc.save_answers.push_back(target);
            win->menu_item("N10")->trigger();
            db::set_write_fault_hook({});
            if (failed_call.empty() || svc.messages.empty()) {
                // Past the last write, or a failure the engine works around (a folder flush once
                // the table is in place, a link it replaces by a named file): the table is made.
                EXPECT_TRUE(svc.messages.empty()) << svc.message_texts().join("|").toStdString();
                EXPECT_TRUE(QFileInfo::exists(target));
                EXPECT_EQ(current_table_file, target);
                EXPECT_EQ(win->DataSource1->rowCount(), 81);
                EXPECT_EQ(win->DataSource1->columnCount(), 6);
                if (failed_call.empty()) break;
                // The next call is tried from the same start: the old table open, no new file.
                QFile::remove(target);
                QFile::remove(path("open.DB"));
                prepare(path("open.DB"), true);
                ASSERT_EQ(table_open, 1);
                before = file_bytes(path("open.DB"));
                ASSERT_LT(fail_at, 100);
                continue;
            }
            ++failures;
            ASSERT_EQ(svc.messages.size(), 1u) << failed_call[0];
            EXPECT_EQ(svc.messages[0].kind, ui::ScriptedServices::Message::Error);
            EXPECT_FALSE(QFileInfo::exists(target)) << failed_call[0];
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".vantelo-"), QStringList{})
                << failed_call[0];
            EXPECT_EQ(table_open, 1);
            EXPECT_EQ(current_table_file, path("open.DB"));
            EXPECT_TRUE(win->Table1.active());
            EXPECT_EQ(win->Table1.state(), db::Dataset::State::Browse);
            EXPECT_EQ(win->DataSource1->rowCount(), 81);
            EXPECT_EQ(win->DataSource1->columnCount(), 11);
            EXPECT_EQ(file_bytes(path("open.DB")), before);
            ASSERT_LT(fail_at, 100);
        }
        EXPECT_GE(failures, 3);  // at least the write, the flush and the rename
        QFile::remove(target);
    }
}

// The chosen type decides the format of a name typed without extension; a typed extension wins.
TEST_F(DataPreparation, ChosenTypeDecidesTheExtension)
{
    const test_support::SaveTypeCase cases[] = {
        {"a", 1, "a.DB", db::TableFormat::Paradox},
        {"b", 2, "b.dbf", db::TableFormat::DBase},
        {"c.DB", 2, "c.DB", db::TableFormat::Paradox},
        {"d.dbf", 1, "d.dbf", db::TableFormat::DBase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        svc.clear();
        win->SaveDialog1.filter_index = c.filter_index;
        prepare(path(c.typed));
        EXPECT_TRUE(svc.messages.empty()) << svc.message_texts().join("|").toStdString();
        EXPECT_EQ(current_table_file, path(c.made));
        EXPECT_EQ(QDir(dir.path()).entryList({QString(c.typed) + "*"}, QDir::Files), QStringList{c.made});
        EXPECT_EQ(win->Table1.resolved_format(), c.format);
        expect_input_table(path(c.made), single_names, c.format == db::TableFormat::DBase);
    }
}

}  // namespace
}  // namespace vantelo::shell::testing
