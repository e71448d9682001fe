// The data-quality form, the UN age-sex form and their index result window, opened from the
// main window's menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <filesystem>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>
#include <functional>
#include <iterator>

#include "analysis/Data_quality_frm1.h"
#include "analysis/Index_result1.h"
#include "analysis/UN_sex_age1.h"
#include "analysis_table.h"
#include "platform/ui/modal.h"
#include "tests/common/gbk_folder.h"

using namespace vantelo;

namespace {

// What one index result window held while it was shown: the lines of ListBox1, the three range
// boxes Edit1 to Edit3 (good, acceptable, not acceptable) and its caption.
struct Shown {
    QStringList lines;
    QString good, acceptable, not_acceptable, title;
};

// Runs a menu command; `on_form` acts on the command's form and every index result window
// shown meanwhile is recorded.
std::vector<Shown> run_command(shell::Tquilta& main, const char* item, const std::function<void(QDialog*)>& on_form)
{
    // The runner's callback receives each window the command shows, with whether it is modal. A
    // result window is read into `shown`; any other dialog, which here is the command's form, goes
    // to `on_form`. Returning 0 gives the window its result at once.
    std::vector<Shown> shown;
    ui::ScopedWindowRunner runner([&](QWidget* w, bool modal) -> int {
        EXPECT_TRUE(modal);
        // Result windows are matched first, so through the else-if a result window never reaches
        // `on_form`, even if it is a QDialog too.
        if (auto* r = qobject_cast<TIndex_Result_frm*>(w)) {
            Shown s;
            auto* list = child<QListWidget>(r, "ListBox1");
            for (int i = 0; i < list->count(); ++i) s.lines << list->item(i)->text();
            s.good = child<QLineEdit>(r, "Edit1")->text();
            s.acceptable = child<QLineEdit>(r, "Edit2")->text();
            s.not_acceptable = child<QLineEdit>(r, "Edit3")->text();
            s.title = r->windowTitle();
            // The global Index_Result_frm must point at the very window being shown.
            EXPECT_EQ(Index_Result_frm, r);
            shown.push_back(s);
        } else if (auto* f = qobject_cast<QDialog*>(w)) {
            on_form(f);
        }
        return 0;
    });
    // The trigger runs the whole command, form and result windows included, before it returns, so
    // `shown` is complete here.
    main.menu_item(item)->trigger();
    return shown;
}

// Gives n records all holding v, e.g. flat(3) is {1000, 1000, 1000}.
std::vector<double> flat(int n, double v = 1000) { return std::vector<double>(static_cast<size_t>(n), v); }

}  // namespace

TEST(DataQuality, EachIndexInTheResultWindow)
{
    ui::ScopedScriptedServices services;
    // 90 single ages, twice the people at ages ending in 0 and 5.
    std::vector<double> p = flat(90);
    // Heaps ages 0, 5, ..., 85: eighteen ages of 2000 among 1000s.
    for (int x = 0; x < 90; x += 5) p[static_cast<size_t>(x)] = 2000;
    // 年龄 is only a first field; pick_field(f, 1) below picks 人口, the second.
    AnalysisMain m(services, {{"年龄", flat(90, 1)}, {"人口", p}});
    const auto shown = run_command(*m.main, "N3", [&](QDialog* f) {
        EXPECT_EQ(f->windowTitle(), "Data Quality");
        EXPECT_EQ(f->parent(), nullptr);
        EXPECT_TRUE(child<QRadioButton>(f, "RadioButton1")->isChecked());
        EXPECT_EQ(child<QRadioButton>(f, "RadioButton2")->text(), "Whipple  指数");
        // Each BitBtn1 below either shows one result window or one message. Here the message is
        // "Field Not Selected"; then come four results (age preference, Whipple, Myers, Cerret)
        // and the unknown-field message.
        click(f, "BitBtn1");  // no field yet
        pick_field(f, 1);
        EXPECT_EQ(child<QLineEdit>(f, "Edit2")->text(), "人口");
        click(f, "BitBtn1");
        child<QRadioButton>(f, "RadioButton2")->click();
        click(f, "BitBtn1");
        child<QRadioButton>(f, "RadioButton3")->click();
        click(f, "BitBtn1");
        child<QRadioButton>(f, "RadioButton4")->click();
        click(f, "BitBtn1");
        child<QLineEdit>(f, "Edit2")->setText("没有");
        click(f, "BitBtn1");
    });
    EXPECT_EQ(services.message_texts(), QStringList({"Field Not Selected", "Field '没有' not found"}));
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].title, "数据质量评价");
    // Each age is compared with the mean of the five ages centred on it, so the first two and last
    // two of the 90 ages have no line.
    ASSERT_EQ(shown[0].lines.size(), 86);  // ages 2 to 87
    EXPECT_EQ(shown[0].lines[8], "10  166.67");  // 2000 over the mean 1200 of ages 8-12
    // Age 11's window, ages 9 to 13, still holds the 2000 at age 10: 100 x 1000/1200 = 83.33.
    EXPECT_EQ(shown[0].lines[9], "11  83.33");
    EXPECT_EQ(shown[0].good, "Near 100");
    // Whipple: 100 x 8 x 2000 / ((32 x 1000 + 8 x 2000)/5).
    EXPECT_EQ(shown[1].lines, QStringList{"WI  166.67"});
    EXPECT_EQ(shown[1].good, "100-110");
    EXPECT_EQ(shown[1].not_acceptable, ">130");
    EXPECT_EQ(shown[2].lines.size(), 1);
    EXPECT_TRUE(shown[2].lines[0].startsWith("Mayer_index  "));
    EXPECT_EQ(shown[2].acceptable, "5-10");
    // Eighteen groups of 6000: no difference between neighbours.
    EXPECT_EQ(shown[3].lines, QStringList{"ARCerret_Index   "});
    EXPECT_EQ(shown[3].good, "<3");
}

// 62 single ages fall short of all three refused indices; no result window opens.
TEST(DataQuality, ShortTablesAreRefusedWithAMessage)
{
    ui::ScopedScriptedServices services;
    AnalysisMain m(services, {{"人口", flat(62)}});
    const auto shown = run_command(*m.main, "N3", [&](QDialog* f) {
        child<QLineEdit>(f, "Edit2")->setText("人口");
        for (const char* radio : {"RadioButton2", "RadioButton3", "RadioButton4"}) {
            child<QRadioButton>(f, radio)->click();
            click(f, "BitBtn1");
        }
    });
    // 62 records make 12 full five-year groups; the 2 left over form no group.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(services.message_texts(),
              QStringList({"Not Enough Age Groups(<62)\n惠普尔指数用23至62岁的人口: 至少要有63个单岁年龄(0至62岁), 本表只有62个.",
                           "Not Enough Age Groups(<89)\nMyer 指数用10至89岁的人口: 至少要有90个单岁年龄(0至89岁), 本表只有62个.",
                           "Not Enough Age Groups(<75)\n年龄准确指数用0至74岁的15个五岁组: 至少要有75个单岁年龄(0至74岁)或15个五岁组, "
                           "本表的62条记录只合成12个五岁组."}));
    // Each refusal is an information message, not an error.
    for (const auto& msg : services.messages) EXPECT_EQ(msg.kind, ui::ScriptedServices::Message::Information);
}

// The samples hold ages 0 to 80: Myers' index is refused with the ages it needs; the other
// three are computed.
TEST(DataQuality, MyersOnTheSamplesNamesTheAgesItNeeds)
{
    ui::ScopedScriptedServices services;
    AnalysisMain m(services, {{"人口", flat(5)}});
    // The sample replaces the five-record table as the current table; its field 男性人口 is used
    // below.
    m.open_sample(services, "single_region.DB");
    const auto shown = run_command(*m.main, "N3", [&](QDialog* f) {
        child<QLineEdit>(f, "Edit2")->setText("男性人口");
        for (const char* radio : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"}) {
            child<QRadioButton>(f, radio)->click();
            click(f, "BitBtn1");
        }
    });
    EXPECT_EQ(services.message_texts(),
              QStringList{"Not Enough Age Groups(<89)\nMyer 指数用10至89岁的人口: 至少要有90个单岁年龄(0至89岁), 本表只有81个."});
    ASSERT_EQ(shown.size(), 3u);
    // 81 ages minus two at each end for the five-age mean.
    EXPECT_EQ(shown[0].lines.size(), 77);  // ages 2 to 78
    EXPECT_TRUE(shown[1].lines[0].startsWith("WI  "));
    EXPECT_TRUE(shown[2].lines[0].startsWith("ARCerret_Index   "));
}

// 保存 of the result window: the lines it shows, as a UTF-8 text file with CR LF; a Cancel
// writes nothing, a name the program does not write is refused, and a failure leaves no file.
TEST(DataQuality, ResultWindowSavesItsLines)
{
    ui::ScopedScriptedServices services;
    std::vector<double> p = flat(9);
    p[4] = 2000;
    AnalysisMain m(services, {{"人口", p}});
    // The four clicks of BitBtn1 in the result window take these four answers in order. The empty
    // one cancels, `saved` writes, the missing folder fails and the tab in the name is refused.
    // Only the last two give messages.
    const std::string saved = m.dir.file("年龄偏好.txt");
    const std::string missing_folder = m.dir.file("没有/q.txt");
    services.save_answers = {"", QString::fromStdString(saved), QString::fromStdString(missing_folder),
                             QString::fromStdString(m.dir.file("a\tb.txt"))};
    QStringList shown_lines;
    ui::ScopedWindowRunner runner([&](QWidget* w, bool) -> int {
        if (auto* r = qobject_cast<TIndex_Result_frm*>(w)) {
            auto* list = child<QListWidget>(r, "ListBox1");
            for (int i = 0; i < list->count(); ++i) shown_lines << list->item(i)->text();
            for (int i = 0; i < 4; ++i) click(r, "BitBtn1");
        } else if (auto* f = qobject_cast<QDialog*>(w)) {
            child<QLineEdit>(f, "Edit2")->setText("人口");
            click(f, "BitBtn1");
        }
        return 0;
    });
    m.main->menu_item("N3")->trigger();
    EXPECT_EQ(services.save_dialogs, 4);
    // Ages 2 to 6 around a heap of 2000 at age 4 among 1000s: 100 x 1000/1200, 2000/1200.
    EXPECT_EQ(shown_lines, QStringList({"2  83.33", "3  83.33", "4  166.67", "5  83.33", "6  83.33"}));
    QFile f(QString::fromStdString(saved));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("2  83.33\r\n3  83.33\r\n4  166.67\r\n5  83.33\r\n6  83.33\r\n"));
    ASSERT_EQ(services.messages.size(), 2u);
    for (const auto& msg : services.messages) EXPECT_EQ(msg.kind, ui::ScriptedServices::Message::Error);
    // The second message, from the tab, names the control character.
    EXPECT_TRUE(services.messages[1].text.startsWith("Invalid file name (control character)")) << services.messages[1].text.toStdString();
    // The failed save into a missing folder creates neither the folder nor the file.
    EXPECT_FALSE(std::filesystem::exists(missing_folder));
    // Nothing but the saved file and the table in the folder: no temporary file is left.
    int files = 0;
    // Counts only regular files: the input table and the one saved file.
    for (const auto& e : std::filesystem::directory_iterator(m.dir.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);
}

// 保存 into a folder of GBK name, chosen as the dialog shows it, writes the file there.
TEST(DataQuality, ResultWindowSavesIntoAFolderOfGbkName)
{
    ui::ScopedScriptedServices services;
    std::vector<double> p = flat(9);
    p[4] = 2000;
    AnalysisMain m(services, {{"人口", p}});
    test_support::GbkFolder gbk(m.dir.dir());
    // The only answer is the name as the save dialog shows it inside the GBK folder; one click of
    // BitBtn1 uses it.
    services.save_answers = {gbk.shown("年龄偏好.txt")};
    ui::ScopedWindowRunner runner([&](QWidget* w, bool) -> int {
        if (auto* r = qobject_cast<TIndex_Result_frm*>(w)) {
            click(r, "BitBtn1");
        } else if (auto* f = qobject_cast<QDialog*>(w)) {
            child<QLineEdit>(f, "Edit2")->setText("人口");
            click(f, "BitBtn1");
        }
        return 0;
    });
    m.main->menu_item("N3")->trigger();
    // No message means the save was taken as written.
    EXPECT_TRUE(services.messages.empty()) << services.message_texts().join("|").toStdString();
    std::ifstream in(gbk.native("年龄偏好.txt"), std::ios::binary);  // Qt cannot open a GBK path
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "2  83.33\r\n3  83.33\r\n4  166.67\r\n5  83.33\r\n6  83.33\r\n");
    EXPECT_FALSE(std::filesystem::exists(m.dir.file("北京")));  // no folder of the UTF-8 name made
}

TEST(UnAgeSex, CommandFormAndIndex)
{
    ui::ScopedScriptedServices services;
    // Three groups: SR = 100, 120, 100 gives 3 x 20; MAR(1) = 120 gives 20.
    AnalysisMain m(services, {{"男性", {100, 120, 100}}, {"女性", {100, 100, 100}}});
    const auto shown = run_command(*m.main, "N4", [&](QDialog* f) {
        EXPECT_EQ(f->windowTitle(), "联合国法");
        EXPECT_EQ(UN_sex_age_frm, f);
        // The form must open with shell::un_index_mode already at 2.
        EXPECT_EQ(shell::un_index_mode, 2);
        // Both boxes start as a single space, which names no field; BitBtn2 refuses such a box
        // before reading any field.
        EXPECT_EQ(child<QLineEdit>(f, "Edit1")->text(), " ");
        click(f, "BitBtn2");  // the blank defaults name no field
        child<QLineEdit>(f, "Edit1")->setText("男性");
        click(f, "BitBtn2");  // the female box still blank
        // Neither ">>>" has a list selection yet. Each gives the "没有选定变量" message, the third and
        // fourth in the list below.
        click(f, "Button1");  // nothing selected yet: the box keeps its text
        click(f, "Button2");
        EXPECT_EQ(child<QLineEdit>(f, "Edit1")->text(), "男性");
        EXPECT_EQ(child<QLineEdit>(f, "Edit2")->text(), " ");
        // Row 0 (男性) goes into Edit1 through Button1, row 1 (女性) into Edit2 through Button2.
        child<QListWidget>(f, "ListBox2")->setCurrentRow(0);
        click(f, "Button1");
        child<QListWidget>(f, "ListBox2")->setCurrentRow(1);
        click(f, "Button2");
        EXPECT_EQ(child<QLineEdit>(f, "Edit1")->text(), "男性");
        EXPECT_EQ(child<QLineEdit>(f, "Edit2")->text(), "女性");
        click(f, "BitBtn2");
    });
    // An unchosen box is named before any field is read.
    EXPECT_EQ(services.message_texts(),
              QStringList({"没有选定男性人口变量.\n请在列表中点选男性人口的变量, 再按“男性”旁的“>>>”.",
                           "没有选定女性人口变量.\n请在列表中点选女性人口的变量, 再按“女性:”旁的“>>>”.",
                           "没有选定变量.\n请先在“变量”列表中点选一个变量, 再按“>>>”.",
                           "没有选定变量.\n请先在“变量”列表中点选一个变量, 再按“>>>”."}));
    ASSERT_EQ(shown.size(), 1u);
    // The three parts of the comment above add up: 60 + 20 + 0 for the females' flat 100s = 80.
    EXPECT_EQ(shown[0].lines, QStringList{"联合国分性别指数:   80"});
    EXPECT_EQ(shown[0].good, "<20");
    EXPECT_EQ(shown[0].acceptable, "20-40");
    EXPECT_EQ(shown[0].not_acceptable, ">40");
}

TEST(UnAgeSex, TooFewGroupsIsRefused)
{
    ui::ScopedScriptedServices services;
    // The -1 in the first record ends the records read, so no group is left of the three.
    AnalysisMain m(services, {{"男性", {-1, 5, 5}}, {"女性", {5, 5, 5}}});
    const auto shown = run_command(*m.main, "N4", [&](QDialog* f) {
        child<QLineEdit>(f, "Edit1")->setText("男性");
        child<QLineEdit>(f, "Edit2")->setText("女性");
        click(f, "BitBtn2");
    });
    // The refusal shows no result window.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(services.message_texts(),
              QStringList{"Not Enough Age Groups(<3)\n联合国分性别指数至少要用3个年龄组 (25条及以上记录时由0至14岁的单岁年龄合成, "
                          "少于25条时每条记录为一组; 只算-1之前的记录), 本表只有0组."});
}

TEST(AnalysisCommands, RefusedWithoutAnOpenTable)
{
    ui::ScopedScriptedServices services;
    AnalysisMain m(services, {{"人口", flat(5)}});
    // With the table closed, the menu items stay enabled. Each trigger shows only the no-table
    // message, and the runner is never asked to show a window.
    m.main->Close1Click();
    int windows = 0;
    // The comma expression counts the window, then returns 0 as its result.
    ui::ScopedWindowRunner runner([&](QWidget*, bool) { return ++windows, 0; });
    // One message for each of the three commands, the life table included.
    for (const char* item : {"LifeTable1", "N3", "N4"}) {
        EXPECT_TRUE(m.main->menu_item(item)->isEnabled()) << item;
        m.main->menu_item(item)->trigger();
    }
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(services.message_texts(), QStringList({"没有打开的数据表!请先打开数据表.", "没有打开的数据表!请先打开数据表.",
                                                     "没有打开的数据表!请先打开数据表."}));
}
