/*
 * Tests the text report window: its layout, its line helpers, and saving through 存盘 with scripted
 * save dialogs. A name's extension, in any case, decides the file type, and a name without one
 * takes the dialog's chosen filter. An .rtf file gets the document the RTF writer makes of the
 * lines. A .txt file gets the lines as UTF-8, each ending in CR LF. slurp reads a file's bytes and
 * text_of parses RTF with the test reader. Write failures are forced through
 * db::set_write_fault_hook.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <QApplication>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "tests/common/gbk_folder.h"
#include "tests/common/temp_dir.h"

#include "platform/db/atomic_file.h"
#include "platform/ui/scripted_services.h"
#include "projection/pop_data_resultFrm1.h"
#include "projection/rtf_writer.h"
#include "../projection_reports/rtf_reader.h"

using namespace vantelo;

namespace {

// Binary mode keeps CR LF bytes exactly as written.
std::string slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A parse failure is recorded as a test failure, but whatever text was read is still returned.
std::u16string text_of(const std::filesystem::path& p)
{
    auto r = rtftest::read_rtf(slurp(p));
    EXPECT_TRUE(r.ok) << r.error;
    return r.text;
}

using vantelo::test_support::TempDir;

// A text report window of the lines of a short report, a folder to save into and the scripted
// dialogs; save_as answers the next save dialog with a name in the folder and presses 存盘.
class SaveTest : public ::testing::Test {
protected:
    SaveTest() { w.set_lines({"", "总人口数", "2001    166362"}); }
    // Queues the answer for the next save dialog, then presses 存盘. The returned path is the name
    // as given, even when an extension is added to the file written.
    std::filesystem::path save_as(const std::string& name)
    {
        const auto file = dir.path() / name;
        s.save_answers.push_back(QString::fromStdString(file.string()));
        w.findChild<QPushButton*>("Button1")->click();
        return file;
    }

    // The folder is built before the window and destroyed after it.
    TempDir dir;
    ui::ScopedScriptedServices s;
    Tpop_data_resultForm1 w;
};

}  // namespace

TEST(TextReportWindow, LayoutAndLines)
{
    Tpop_data_resultForm1 w;
    EXPECT_EQ(w.windowTitle(), "人口预测结果");
    auto* save = w.findChild<QPushButton*>("Button1");
    auto* cancel = w.findChild<QPushButton*>("Button2");
    ASSERT_TRUE(save && cancel);
    EXPECT_EQ(save->text(), "存盘");
    EXPECT_EQ(cancel->text(), "取消");
    EXPECT_FALSE(w.RichEdit1()->isReadOnly());
    EXPECT_EQ(w.RichEdit1()->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(w.RichEdit1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(w.RichEdit1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    w.add_line("总人口数");
    w.add_line("2001    166362");
    // Inserting at 0 puts the empty line before the two lines already added.
    w.insert_line(0, "");
    EXPECT_EQ(w.lines(), (std::vector<std::string>{"", "总人口数", "2001    166362"}));
    w.clear_lines();
    EXPECT_TRUE(w.lines().empty());
}

TEST(TextReportWindow, SaveWritesRtfOfTheCurrentTextAndACancelWritesNothing)
{
    TempDir dir;
    ui::ScopedScriptedServices s;
    Tpop_data_resultForm1 w;
    w.set_lines({"", "总人口数", "2001    166362"});
    auto* save = w.findChild<QPushButton*>("Button1");

    // a cancelled first dialog writes nothing
    s.save_answers.push_back("");
    save->click();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // a name ending in .rtf gets RTF
    auto file = dir.path() / "report.rtf";
    s.save_answers.push_back(QString::fromStdString(file.string()));
    save->click();
    // Each line, the empty first one included, reads back followed by a newline.
    EXPECT_EQ(text_of(file), u"\n总人口数\n2001    166362\n");

    // a later cancelled dialog leaves that file as it was, although the text has changed
    QTextCursor c(w.RichEdit1()->document());
    c.movePosition(QTextCursor::End);
    c.insertText("\n手工补充");
    s.save_answers.push_back("");
    save->click();
    EXPECT_EQ(text_of(file), u"\n总人口数\n2001    166362\n");
    // The cancel leaves the dialog holding the name of the last save.
    EXPECT_EQ(w.SaveDialog1.file_name, QString::fromStdString(file.string()));

    // OK on the name the dialog keeps saves the user's edit
    save->click();
    EXPECT_EQ(text_of(file), u"\n总人口数\n2001    166362\n手工补充\n");
    // Four clicks show four dialogs, the cancelled ones included.
    EXPECT_EQ(s.save_dialogs, 4);
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(w.result(), 0);  // 存盘 does not close the window
}

TEST(TextReportWindow, SaveDialogOffersRtfAndText)
{
    ui::ScopedScriptedServices s;
    Tpop_data_resultForm1 w;
    EXPECT_EQ(w.SaveDialog1.filter, "RTF 文档|*.rtf|文本文件|*.txt");
    EXPECT_EQ(w.SaveDialog1.filter_index, 1);
    // The filter is label and pattern in pairs, so filter k's pattern sits at position 2k - 1. For
    // index 2 that is position 3, "*.txt".
    EXPECT_EQ(w.SaveDialog1.filter.split('|').value(2 * Tpop_data_resultForm1::text_filter_index - 1), "*.txt");
}

TEST_F(SaveTest, TxtNameGetsTheLinesAsUtf8TextWithCrLf)
{
    const auto file = save_as("report.TXT");  // the extension in any case
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(slurp(file), "\r\n\xe6\x80\xbb\xe4\xba\xba\xe5\x8f\xa3\xe6\x95\xb0\r\n2001    166362\r\n");

    // The same lines under an .rtf name: the document the RTF writer makes of them, as before.
    const auto rtf = save_as("report.rtf");
    const QFont& f = w.RichEdit1()->font();
    // The font name is the first of the editor font's families, or its family when the list is
    // empty.
    EXPECT_EQ(slurp(rtf), projection::rtf_document(w.lines(), f.families().value(0, f.family()).toStdString()));
    EXPECT_EQ(slurp(rtf).rfind("{\\rtf1", 0), 0u);
}

TEST_F(SaveTest, ANameWithoutExtensionTakesTheChosenType)
{
    w.SaveDialog1.filter_index = Tpop_data_resultForm1::text_filter_index;  // the user picks 文本文件
    save_as("plain");
    EXPECT_EQ(slurp(dir.path() / "plain.txt"), "\r\n\xe6\x80\xbb\xe4\xba\xba\xe5\x8f\xa3\xe6\x95\xb0\r\n2001    166362\r\n");
    // The dialog keeps the name with the added extension.
    EXPECT_EQ(w.SaveDialog1.file_name, QString::fromStdString((dir.path() / "plain.txt").string()));

    w.SaveDialog1.filter_index = 1;
    save_as("rich");
    EXPECT_EQ(text_of(dir.path() / "rich.rtf"), u"\n总人口数\n2001    166362\n");
    // Neither file is written under the bare name.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "rich"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "plain"));
}

// 存盘 into a folder of GBK name, chosen as the dialog shows it: each type is written there.
TEST_F(SaveTest, SavesIntoAFolderOfGbkName)
{
    // shown gives the name as the dialog presents it, and native the path the checks read.
    test_support::GbkFolder gbk(dir.dir());
    s.save_answers.push_back(gbk.shown("报告.txt"));
    w.findChild<QPushButton*>("Button1")->click();
    // With no extension, the default filter 1 gives RTF.
    s.save_answers.push_back(gbk.shown("报告"));  // RTF, the type chosen
    w.findChild<QPushButton*>("Button1")->click();
    EXPECT_TRUE(s.messages.empty()) << s.message_texts().join("|").toStdString();
    EXPECT_EQ(slurp(gbk.native("报告.txt")), "\r\n\xe6\x80\xbb\xe4\xba\xba\xe5\x8f\xa3\xe6\x95\xb0\r\n2001    166362\r\n");
    EXPECT_EQ(text_of(gbk.native("报告.rtf")), u"\n总人口数\n2001    166362\n");
}

TEST_F(SaveTest, ATextFileThatCannotBeWrittenLeavesTheOldOne)
{
    { std::ofstream(dir.path() / "old.txt", std::ios::binary) << "old\r\n"; }
    // Only fsync fails, with EIO, and every other call goes through.
    db::set_write_fault_hook([](const char* call) { return std::string(call) == "fsync" ? EIO : 0; });
    const auto file = save_as("old.txt");
    db::set_write_fault_hook({});
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].kind, ui::ScriptedServices::Message::Error);
    EXPECT_EQ(slurp(file), "old\r\n");
    // Only old.txt remains in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(TextReportWindow, AnEmptyReportIsADocumentWithoutText)
{
    TempDir dir;
    ui::ScopedScriptedServices s;
    Tpop_data_resultForm1 w;
    auto file = dir.path() / "empty.rtf";
    s.save_answers.push_back(QString::fromStdString(file.string()));
    w.findChild<QPushButton*>("Button1")->click();
    // An empty window still writes an RTF document, whose text is empty.
    EXPECT_EQ(text_of(file), u"");
}

TEST(TextReportWindow, AFileThatCannotBeCreatedIsReportedAndNothingChanges)
{
    ui::ScopedScriptedServices s;
    Tpop_data_resultForm1 w;
    w.set_lines({"a"});
    // Neither folder on this path exists, so the message names the file and its missing folder.
    s.save_answers.push_back("/no-such-folder/x/report.rtf");
    w.findChild<QPushButton*>("Button1")->click();
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].kind, ui::ScriptedServices::Message::Error);
    EXPECT_EQ(s.messages[0].text,
              "Cannot create file /no-such-folder/x/report.rtf: the folder /no-such-folder/x does not exist");
    // A failed save does not touch the window's lines.
    EXPECT_EQ(w.lines(), std::vector<std::string>{"a"});
}

TEST(TextReportWindow, CancelClosesWithCancel)
{
    Tpop_data_resultForm1 w;
    w.show();
    w.findChild<QPushButton*>("Button2")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}
