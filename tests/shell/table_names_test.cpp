// Tables as the user has them: in folders and under names of GBK bytes, and tables that can only be
// read, which say so each time they are opened and while they are open.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <filesystem>
#include <sys/stat.h>

#include "shell/Convert_table.h"
#include "shell/dataset_model.h"
#include "shell/db_navigator.h"
#include "shell_test_util.h"

namespace vantelo::shell::testing {
namespace {

namespace fs = std::filesystem;

// "北京" and "人口" in GBK bytes, as copied from a Windows archive.
const std::string gbk_folder = "\xB1\xB1\xBE\xA9";
const std::string gbk_table = "\xC8\xCB\xBF\xDA.DB";

class TableNames : public MainWindowTest {
protected:
    void TearDown() override
    {
        // Qt cannot see names that are not UTF-8, so the temporary folder cannot remove them.
        fs::remove_all(dir.path().toStdString() + "/" + gbk_folder);
        MainWindowTest::TearDown();
    }
};

TEST_F(TableNames, TablesInAGbkFolderAreOpenedAndPrepared)
{
    prepare(path("source.DB"));
    const std::string folder = dir.path().toStdString() + "/" + gbk_folder;
    ASSERT_TRUE(fs::create_directory(folder));
    fs::copy_file(path("source.DB").toStdString(), folder + "/" + gbk_table);
    win->Close1Click();
    svc.clear();

    open(path("北京/人口.DB"));
    EXPECT_TRUE(svc.messages.empty()) << svc.message_texts().join("|").toStdString();
    EXPECT_EQ(table_open, 1);
    EXPECT_EQ(current_table_file, path("北京/人口.DB"));
    EXPECT_EQ(win->Table1.table_name(), folder + "/" + gbk_table);
    EXPECT_EQ(win->DataSource1->rowCount(), 81);
    // The next 打开 starts in that folder.
    EXPECT_EQ(win->OpenDialog1.initial_dir, path("北京"));

    // A new table made there keeps its own name in UTF-8, in the GBK folder.
    prepare(path("北京/新表"));
    EXPECT_TRUE(svc.messages.empty()) << svc.message_texts().join("|").toStdString();
    EXPECT_EQ(current_table_file, path("北京/新表.DB"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/新表.DB"));
    EXPECT_EQ(win->DataSource1->rowCount(), 81);
    // Its name is checked there too.
    prepare(path("北京/人口.DB"));
    EXPECT_EQ(svc.message_texts(), QStringList{" 文件已存在，请输入新文件名."});
    EXPECT_EQ(current_table_file, path("北京/新表.DB"));

    // 格式转换 shows the table's name as the user knows it and copies into the GBK folder.
    open(path("北京/人口.DB"));
    register_convert_table();
    win->update_launchers();
    ui::ScopedWindowRunner runner([&](QWidget* w, bool) {
        auto* c = qobject_cast<Tconvert_table_frm*>(w);
        EXPECT_EQ(c->Edit1->text(), path("北京/人口.DB"));
        c->ComboBox2->setCurrentText("DBase");
        svc.save_answers.push_back(path("北京/副本.dbf"));
        c->Button1Click();
        return 0;
    });
    svc.clear();
    win->menu_item("Convert1")->trigger();
    EXPECT_TRUE(svc.messages.empty()) << svc.message_texts().join("|").toStdString();
    EXPECT_TRUE(fs::is_regular_file(folder + "/副本.dbf"));
    register_window("Convert1", {});
}

// A table that can only be read says so, and why, each time it is opened; the reason stays in
// the status bar while it is open, the caption stays, and the grid takes no value.
TEST_F(TableNames, ReadOnlyTablesSayWhyEachTimeTheyOpen)
{
    prepare(path("locked.DB"));
    win->Close1Click();
    ::chmod(path("locked.DB").toLocal8Bit().constData(), 0444);
    const QString fixtures = QStringLiteral(VANTELO_FIXTURES_DIR);
    QFile::copy(fixtures + "/dbase/memotest.dbf", path("memotest.dbf"));
    QFile::copy(fixtures + "/dbase/memotest.FPT", path("memotest.FPT"));
    QFile::copy(fixtures + "/dbase/invalid_value.dbf", path("invalid_value.dbf"));
    const struct {
        const char* file;
        const char* reason;  // part of the reason shown
    } cases[] = {
        {"locked.DB", "the file cannot be written (Permission denied)"},
        {"memotest.dbf", "memo fields cannot be written"},
        {"invalid_value.dbf", "the table can be read but not changed"},
    };
    QLabel* label = win->ReadOnlyLabel;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (int time = 1; time <= 2; ++time) {
            svc.clear();
            open(path(c.file));
            ASSERT_EQ(table_open, 1);
            ASSERT_EQ(svc.messages.size(), 1u);
            EXPECT_EQ(svc.messages[0].kind, ui::ScriptedServices::Message::Information);
            EXPECT_TRUE(svc.messages[0].text.startsWith(path(c.file) + " 以只读方式打开，不能修改："));
            EXPECT_TRUE(svc.messages[0].text.contains(c.reason)) << svc.messages[0].text.toStdString();
            EXPECT_FALSE(label->isHidden());
            EXPECT_TRUE(label->text().startsWith("只读："));
            EXPECT_TRUE(label->text().contains(c.reason)) << label->text().toStdString();
            EXPECT_EQ(win->windowTitle(), "Vantelo");
            EXPECT_FALSE(win->DataSource1->flags(win->DataSource1->index(0, 0)) & Qt::ItemIsEditable);
            EXPECT_FALSE(win->DBNavigator1->button("nbInsert")->isEnabled());
        }
        win->Close1Click();
        EXPECT_TRUE(label->isHidden());
    }
    // Writable again: opened without a word.
    ::chmod(path("locked.DB").toLocal8Bit().constData(), 0644);
    svc.clear();
    open(path("locked.DB"));
    EXPECT_TRUE(svc.messages.empty()) << svc.message_texts().join("|").toStdString();
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(win->DataSource1->flags(win->DataSource1->index(0, 1)) & Qt::ItemIsEditable);
}

// A dBASE table with one whole record past the count its header gives (an append stopped before
// it counted its record) opens writable, says so once, and shows the counted records.
TEST_F(TableNames, ATableLeftByAnUnfinishedAppendSaysSoOnceAndStaysWritable)
{
    prepare(path("p.dbf"));
    win->Close1Click();
    QByteArray bytes = file_bytes(path("p.dbf"));
    ASSERT_GT(bytes.size(), 12);
    // The header counts one record fewer than the file holds: the last one is past the count.
    const auto u8 = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    const quint32 count = u8(4) | (u8(5) << 8) | (u8(6) << 16) | (quint32(u8(7)) << 24);
    ASSERT_EQ(count, 81u);
    bytes[4] = static_cast<char>(80);
    {
        QFile f(path("p.dbf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    svc.clear();
    open(path("p.dbf"));
    ASSERT_EQ(table_open, 1);
    ASSERT_EQ(svc.messages.size(), 1u) << svc.message_texts().join("|").toStdString();
    EXPECT_TRUE(svc.messages[0].text.startsWith(path("p.dbf") + " 中有一处未完成的修改："));
    EXPECT_TRUE(svc.messages[0].text.contains("one record past")) << svc.messages[0].text.toStdString();
    EXPECT_TRUE(win->ReadOnlyLabel->isHidden());
    EXPECT_EQ(win->DataSource1->rowCount(), 80);
    EXPECT_TRUE(win->DataSource1->flags(win->DataSource1->index(0, 1)) & Qt::ItemIsEditable);
}

}  // namespace
}  // namespace vantelo::shell::testing
