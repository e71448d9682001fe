// The commands as the user runs them, from the main window's menu with scripted dialogs, each
// run in a forked child that makes its own offscreen application: a write error and a kill at
// each writing call of 计算, 推算年末人口结构, 人口数据标准化 (both tabs) and the life-table save,
// on Paradox and dBASE tables. Afterwards every file is as before or as after the command, a
// failure has changed nothing and says so, and no temporary file is left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/Life_table_frm1.h"
#include "analysis/Life_table_result1.h"
#include "analysis/analysis_launchers.h"
#include "analysis/pop_stru_end_Frm1.h"
#include "analysis/result_column_launchers.h"
#include "analysis/standardization_Frm1.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_services.h"
#include "projection/engine/workspace.h"
#include "shell/app_state.h"
#include "shell/compute_Frm1.h"
#include "shell/menu.h"
#include "shell/result_columns.h"
#include "shell/table_tools.h"
#include "tests/common/widget_events.h"
#include "tests/write_trials/trial_tables.h"
#include "tests/yearend/stationary_population.h"
#include "urban_rural/engine/urban_workspace.h"

namespace vantelo::db::test_common {
namespace {

constexpr int ages = yearend_reference::stationary_ages;
constexpr double male_births = yearend_reference::stationary_male_births;
constexpr double female_births = yearend_reference::stationary_female_births;
using yearend_reference::stationary_row;

QString total_text() { return QString::number(static_cast<double>(yearend_reference::stationary_total()), 'f', 4); }

// Finds a descendant widget by object name and throws a runtime_error naming it when absent, so a
// renamed control stops the trial with a readable error instead of dereferencing null.
template <class W>
W* child_of(QWidget* w, const char* name)
{
    W* c = w->findChild<W*>(name);
    if (!c) throw std::runtime_error(std::string("no ") + name);
    return c;
}

// Selects the item whose text matches through QComboBox::findText, throwing when the list lacks it
// (findText gives -1), then passes the found index to test_events::pick.
void choose(QWidget* w, const char* box, const QString& text)
{
    auto* b = child_of<QComboBox>(w, box);
    const int i = b->findText(text);
    if (i < 0) throw std::runtime_error("no item " + text.toStdString());
    test_events::pick(b, i);
}

// The program in this (child) process: its application, scripted dialogs, the main window with
// every command registered and the table opened through File > 打开.
struct ChildProgram {
    ui::ScopedScriptedServices svc;
    std::unique_ptr<shell::Tquilta> main;

    // The order matters: workspaces and app state are reset and every command registered before
    // the main window is built and its launchers updated, and the open answer is queued before
    // Open1Click so the scripted open dialog returns this table's path.
    explicit ChildProgram(const std::string& table)
    {
        static int argc = 1;
        static char arg0[] = "write-trials";
        static char* argv[] = {arg0, nullptr};
        // Set before the QApplication is constructed, since Qt picks its platform plugin at
        // construction; offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static, so the application is made once per process and later ChildProgram constructions
        // in that process reuse it; it is never deleted.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
        projection::reset_projection_workspace();
        urban_rural::reset_urban_workspace();
        shell::reset_app_state();
        analysis::register_year_end_and_standardization();
        analysis::register_analysis_windows();
        shell::register_table_tools();
        main = std::make_unique<shell::Tquilta>();
        main->update_launchers();
        svc.open_answers.push_back(QString::fromStdString(table));
        main->Open1Click();
        if (!main->Table1.active()) throw std::runtime_error("the table did not open");
    }
    // The installed runner captures a script by reference, so it is cleared here rather than left
    // pointing at a dead script.
    ~ChildProgram() { ui::set_window_runner({}); }

    // Runs a command; script acts on each window it shows, while shown.
    std::string run(void (shell::Tquilta::*command)(), const std::function<void(QWidget*)>& script)
    {
        // Every window the command shows is shown, scripted while visible, hidden, and answered
        // with 0.
        ui::set_window_runner([&](QWidget* w, bool) -> int {
            w->show();
            script(w);
            w->hide();
            return 0;
        });
        ((*main).*command)();
        // A command that adds columns says so when it succeeds; what else it shows is reported.
        QStringList reported;
        // Messages are joined one per line, so an empty string is the only success result.
        for (const QString& m : svc.message_texts())
            if (!m.startsWith(QString::fromUtf8(shell::columns_added_text))) reported << m;
        return reported.join('\n').toStdString();
    }
};

struct WindowCommand {
    const char* name;
    std::function<std::string(ChildProgram&)> run;   // "" when it reported success
    // When set, a failed trial's report must carry the program's failure prefix and the no-column
    // text (see on_failure below).
    bool adds_columns = false;
    bool saves_life_table = false;
};

// Each entry's trailing positional values fill adds_columns and then saves_life_table; the scripts
// find controls by their object names only.
std::vector<WindowCommand> commands()
{
    return {
        {"计算",
         [](ChildProgram& p) {
             return p.run(&shell::Tquilta::Compute1Click, [](QWidget* w) {
                 choose(w, "ComboBox1", "男性人口");
                 choose(w, "ComboBox2", "年龄");
                 choose(w, "ComboBox3", "*");
                 choose(w, "ComboBox4", "年龄");
                 child_of<QPushButton>(w, "BitBtn1")->click();
             });
         }},
        {"推算年末人口结构",
         [](ChildProgram& p) {
             return p.run(&shell::Tquilta::N7Click, [](QWidget* w) {
                 choose(w, "ComboBox2", "男性人口");
                 choose(w, "ComboBox3", "女性人口");
                 choose(w, "ComboBox4", "男性死亡率");
                 choose(w, "ComboBox5", "女性死亡率");
                 // The total and the two birth counts come from the same stationary reference as
                 // the input rows.
                 child_of<QLineEdit>(w, "Edit1")->setText(total_text());
                 child_of<QLineEdit>(w, "Edit2")->setText(QString::number(male_births));
                 child_of<QLineEdit>(w, "Edit3")->setText(QString::number(female_births));
                 child_of<QPushButton>(w, "BitBtn2")->click();
             });
         },
         true},
        {"人口数据标准化, 按年龄结构",
         [](ChildProgram& p) {
             return p.run(&shell::Tquilta::N12Click, [](QWidget* w) {
                 choose(w, "ComboBox4", "男性人口");
                 choose(w, "ComboBox5", "女性人口");
                 child_of<QPushButton>(w, "Button3")->click();
             });
         },
         true},
        {"人口数据标准化, 分城乡分年龄结构",
         [](ChildProgram& p) {
             return p.run(&shell::Tquilta::N12Click, [](QWidget* w) {
                 choose(w, "ComboBox2", "男性人口");
                 choose(w, "ComboBox3", "女性人口");
                 choose(w, "ComboBox1", "女性人口");
                 choose(w, "ComboBox10", "男性人口");
                 child_of<QPushButton>(w, "Button1")->click();
             });
         },
         true},
        {"生命表 保存",
         [](ChildProgram& p) {
             // A relative name; the command sets the current directory to the table's folder
             // before the program starts.
             p.svc.save_answers.push_back("saved");
             // This command shows two window types, so it installs its own runner: the life-table
             // form gets 男性死亡率 in Edit6 and is confirmed, the result window's BitBtn1 saves, and
             // any other window is only shown and hidden.
             ui::set_window_runner([&](QWidget* w, bool) -> int {
                 w->show();
                 if (qobject_cast<TLife_table_frm*>(w)) {
                     child_of<QLineEdit>(w, "Edit6")->setText("男性死亡率");
                     child_of<QPushButton>(w, "BitBtn1")->click();
                 } else if (qobject_cast<TLife_table_result*>(w)) {
                     child_of<QPushButton>(w, "BitBtn1")->click();
                 }
                 w->hide();
                 return 0;
             });
             // Reached through the menu action LifeTable1 rather than a Tquilta member function.
             p.main->menu_item("LifeTable1")->trigger();
             const std::string reported = p.svc.message_texts().join('\n').toStdString();
             // A lone "File already Saved!" counts as success and becomes ""; any other text,
             // including several messages, is returned as a failure report.
             return reported == "File already Saved!" ? std::string() : reported;
         },
         false, true},
    };
}

class WindowTrials : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowTrials, EveryCommandIsWholeOrNothing)
{
    // The file extension parameter picks the format; the table is closed so its file can be read
    // and rewritten.
    ProjectionTable input(ages, stationary_row, "input", GetParam());
    input.table.close();
    const std::string folder = input.dir.string();
    // These bytes are rewritten before each trial so every command starts from the same input.
    const std::vector<unsigned char> original = file_bytes(input.path);
    const std::string saved = folder + "/saved.db";
    for (const WindowCommand& c : commands()) {
        SCOPED_TRACE(c.name);
        FaultTrials t;
        t.folder = folder;
        t.in_child = true;
        // Removing saved.db too means a file left by an earlier trial cannot pass for this trial's
        // save.
        t.setup = [&] {
            write_file_atomically(input.path, original);
            std::filesystem::remove(saved);
        };
        t.command = [&]() -> std::string {
            // The program runs in the folder of its tables, as the user starts it there.
            std::filesystem::current_path(folder);
            ChildProgram program(input.path);
            return c.run(program);
        };
        // Both files go into one snapshot, so the comparison covers the input table and the saved
        // life table together.
        t.snapshot = [&] { return describe_table_file(input.path) + describe_table_file(saved); };
        t.on_failure = [&](const std::string& reported) {
            if (c.adds_columns) {
                // rfind with position 0 matches only at the start, so this checks that the report
                // begins with the prefix.
                EXPECT_EQ(reported.rfind("新变量未能写入表中: ", 0), 0u) << reported;
                EXPECT_NE(reported.find(shell::no_column_added_text), std::string::npos) << reported;
            }
        };
        const TrialCounts n = run_fault_trials(t);
        // At least one injected fault must have produced a reported failure, otherwise the faults
        // never hit a writing call.
        EXPECT_GT(n.reported_failed, 0);
        print_trial_counts(std::string("window ") + c.name + ", " + GetParam(), n);
    }
}

// Index 0 is ".db" and index 1 is ".dbf", giving the test names Paradox and DBase.
INSTANTIATE_TEST_SUITE_P(Formats, WindowTrials, ::testing::Values(".db", ".dbf"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Paradox" : "DBase"); });

}  // namespace
}  // namespace vantelo::db::test_common
