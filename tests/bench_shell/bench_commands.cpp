// bench_commands: the commands that read columns of the current table, driven from the main
// window's menu through the dialog seam, with the table shown in the main window's grid.
//   BM_Floor                   a plain dialog with an 81-row list and an 81 x 6 table, painted
//   BM_LifeTable               生命表 on the single-region sample: 确定 to the result window
//   BM_DataQuality/<index>     数据质量 on the sample: each index, 确定 to the result window
//   BM_UnIndex                 联合国法 on the sample: 确定 to the result window
//   BM_YearEnd                 推算年末人口数: the four field picks and 运算 (the two new columns
//                              written and the table shown again)
//   BM_Standardisation         标准化: the two field picks and 确定 (two new columns)
//   BM_SingleRegionPicks       人口预测 over 100 years: the five field picks
//   BM_UrbanRuralPicks         城乡人口预测 over 100 years: the ten field picks
//   BM_Whipple10000            Whipple's index on a table of 10,000 records
// Each command benchmark also gives `scaled_ms`: its time per iteration in milliseconds scaled
// to a machine on which the floor takes 6 ms. The floor is painted once in every iteration,
// beside the command and timed apart, so that both see the machine as loaded at the time;
// `floor_ms` is its mean.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>

#include "analysis/Data_quality_frm1.h"
#include "analysis/Index_result1.h"
#include "analysis/Life_table_frm1.h"
#include "analysis/Life_table_result1.h"
#include "analysis/UN_sex_age1.h"
#include "analysis/pop_stru_end_Frm1.h"
#include "analysis/standardization_Frm1.h"
#include "platform/db/dataset.h"
#include "platform/db/paradox.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_services.h"
#include "projection/Single_Region_frm1.h"
#include "projection/engine/workspace.h"
#include "shell/app_state.h"
#include "shell/menu.h"
#include "shell/program.h"
#include "tests/common/widget_events.h"
#include "tests/common/window_bench.h"
#include "urban_rural/engine/urban_workspace.h"
#include "urban_rural/multi_pop_Frm1.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace vantelo;

constexpr double reference_floor_ms = 6.0;

// The floor: a plain dialog with an 81-row list and an 81 x 6 table, built and painted.
void paint_floor_dialog() { bench::paint_plain_dialog(81, QSize(640, 480), 0.5); }

double floor_once()
{
    const auto t0 = Clock::now();
    paint_floor_dialog();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_Floor(benchmark::State& state)
{
    for (auto _ : state) paint_floor_dialog();
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

// The main window, shown, with every command window registered and a copy of a table open.
struct Main {
    QString source_path;
    QTemporaryDir dir;
    ui::ScopedScriptedServices svc;
    std::unique_ptr<shell::Tquilta> w;
    QString path;

    explicit Main(const QString& source) : source_path(source)
    {
        projection::reset_projection_workspace();
        urban_rural::reset_urban_workspace();
        shell::reset_app_state();
        path = dir.filePath(QFileInfo(source).fileName());
        w = std::make_unique<shell::Tquilta>();
        w->update_launchers();
        w->resize(1024, 768);
        w->show();
        reopen();
    }
    // The table as it was copied, opened again through 文件 > 打开.
    void reopen()
    {
        w->Close1Click();
        QFile::remove(path);
        QFile::copy(source_path, path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        svc.open_answers.push_back(path);
        w->Open1Click();
        QApplication::processEvents();
    }
};

QString sample(const char* name)
{
    return QDir(QStringLiteral(VANTELO_SOURCE_DIR "/samples")).filePath(QString::fromLatin1(name));
}

std::unique_ptr<Main> main_on(const QString& source) { return std::make_unique<Main>(source); }

template <class W>
W* child(QWidget* w, const char* name)
{
    return w->findChild<W*>(QString::fromLatin1(name));
}

void pick(QWidget* form, const char* box, const QString& field)
{
    if (!test_events::pick_text(child<QComboBox>(form, box), field))
        throw std::runtime_error(std::string("no field ") + field.toStdString() + " in " + box);
}

void report_scaled(benchmark::State& state, double total_ms, double floor_total_ms)
{
    state.counters["floor_ms"] = benchmark::Counter(floor_total_ms, benchmark::Counter::kAvgIterations);
    state.counters["scaled_ms"] = total_ms / floor_total_ms * reference_floor_ms;
}

// The result windows shown by the commands: the program keeps each one it makes, and hundreds
// of them would slow the window system for everything after, so each is deleted once its
// iteration's clock has stopped.
std::vector<QPointer<QWidget>> result_windows;

void delete_result_windows()
{
    for (const QPointer<QWidget>& w : result_windows) delete w.data();
    result_windows.clear();
}

// Times `act` once per iteration, from its start to the end of the events it leaves behind
// (the main window's repaint among them); reports the floor-scaled time too.
void timed(benchmark::State& state, const std::function<void()>& act)
{
    double total_ms = 0, floor_total_ms = 0;
    for (auto _ : state) {
        floor_total_ms += floor_once();
        const auto t0 = Clock::now();
        act();
        QApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total_ms += ms;
        state.SetIterationTime(ms / 1000.0);
        delete_result_windows();
    }
    report_scaled(state, total_ms, floor_total_ms);
}

// Runs a menu command whose form is shown through the dialog seam: `on_form` acts on the form,
// `results` counts the result windows of the class named `result` shown meanwhile.
void with_form(shell::Tquilta& w, const char* item, const std::function<void(QWidget*)>& on_form, int& results,
               const char* result = nullptr)
{
    bool in_form = false;
    ui::ScopedWindowRunner runner([&](QWidget* shown, bool) -> int {
        if (result && shown->inherits(result)) {
            ++results;
            result_windows.emplace_back(shown);
            return 0;
        }
        if (in_form) return 0;  // a chart or other window of the result: not part of this
        in_form = true;
        shown->show();
        on_form(shown);
        shown->hide();
        in_form = false;
        return 0;
    });
    w.menu_item(item)->trigger();
}

void skip_on_messages(benchmark::State& state, const ui::ScriptedServices& svc)
{
    if (!svc.messages.empty()) state.SkipWithError(("message: " + svc.messages[0].text.toStdString()).c_str());
}

void BM_LifeTable(benchmark::State& state)
{
    auto m = main_on(sample("single_region.DB"));
    int results = 0;
    with_form(*m->w, "LifeTable1", [&](QWidget* f) {
        child<QLineEdit>(f, "Edit6")->setText(QStringLiteral("男性死亡率"));
        timed(state, [&] { child<QPushButton>(f, "BitBtn1")->click(); });
    }, results, "vantelo::TLife_table_result");
    skip_on_messages(state, m->svc);
    if (results != state.iterations()) state.SkipWithError("no result window");
}
BENCHMARK(BM_LifeTable)->Unit(benchmark::kMillisecond)->UseManualTime();

void data_quality(benchmark::State& state, const QString& source, const QString& field, int index)
{
    auto m = main_on(source);
    int results = 0;
    with_form(*m->w, "N3", [&](QWidget* f) {
        child<QLineEdit>(f, "Edit2")->setText(field);
        child<QRadioButton>(f, ("RadioButton" + std::to_string(index)).c_str())->click();
        timed(state, [&] { child<QPushButton>(f, "BitBtn1")->click(); });
    }, results, "vantelo::TIndex_Result_frm");
    skip_on_messages(state, m->svc);
    if (results != state.iterations()) state.SkipWithError("no result window");
}

QString heaped_table(int records);

// 1 age preference, 2 Whipple, 3 Myers, 4 ten-year age ratio; Myers's index needs ages to 88,
// more than the sample has, and is taken on 101 ages.
void BM_DataQuality(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    if (index == 3) data_quality(state, heaped_table(101), QStringLiteral("人口"), index);
    else data_quality(state, sample("single_region.DB"), QStringLiteral("男性人口"), index);
}
BENCHMARK(BM_DataQuality)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UnIndex(benchmark::State& state)
{
    auto m = main_on(sample("single_region.DB"));
    int results = 0;
    with_form(*m->w, "N4", [&](QWidget* f) {
        child<QLineEdit>(f, "Edit1")->setText(QStringLiteral("男性人口"));
        child<QLineEdit>(f, "Edit2")->setText(QStringLiteral("女性人口"));
        timed(state, [&] { child<QPushButton>(f, "BitBtn2")->click(); });
    }, results, "vantelo::TIndex_Result_frm");
    skip_on_messages(state, m->svc);
    if (results != state.iterations()) state.SkipWithError("no result window");
}
BENCHMARK(BM_UnIndex)->Unit(benchmark::kMillisecond)->UseManualTime();

// A command that adds two result columns to the table: each iteration opens the sample again
// (the clock stopped) and opens the form, then times `act` (the picks and the click that
// writes the columns and shows the table again).
void result_column_command(benchmark::State& state, const char* item, const std::function<void(QWidget*)>& act)
{
    auto m = main_on(sample("single_region.DB"));
    double total_ms = 0, floor_total_ms = 0;
    for (auto _ : state) {
        floor_total_ms += floor_once();
        m->reopen();
        double ms = 0;
        int none = 0;
        with_form(*m->w, item, [&](QWidget* f) {
            const auto t0 = Clock::now();
            act(f);
            QApplication::processEvents();
            ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }, none);
        total_ms += ms;
        state.SetIterationTime(ms / 1000.0);
        // (an information box may name the columns added: only their absence is a failure)
        if (m->w->Table1.field_count() != 8) {
            state.SkipWithError(m->svc.messages.empty() ? "no new columns"
                                                        : ("message: " + m->svc.messages[0].text.toStdString()).c_str());
            break;
        }
    }
    report_scaled(state, total_ms, floor_total_ms);
}

void BM_YearEnd(benchmark::State& state)
{
    result_column_command(state, "N7", [](QWidget* f) {
        pick(f, "ComboBox2", QStringLiteral("男性人口"));
        pick(f, "ComboBox3", QStringLiteral("女性人口"));
        pick(f, "ComboBox4", QStringLiteral("男性死亡率"));
        pick(f, "ComboBox5", QStringLiteral("女性死亡率"));
        child<QLineEdit>(f, "Edit1")->setText(QStringLiteral("1000000"));
        child<QLineEdit>(f, "Edit2")->setText(QStringLiteral("8000"));
        child<QLineEdit>(f, "Edit3")->setText(QStringLiteral("7500"));
        child<QPushButton>(f, "BitBtn2")->click();
    });
}
BENCHMARK(BM_YearEnd)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Standardisation(benchmark::State& state)
{
    result_column_command(state, "N12", [](QWidget* f) {
        pick(f, "ComboBox4", QStringLiteral("男性人口"));
        pick(f, "ComboBox5", QStringLiteral("女性人口"));
        child<QPushButton>(f, "Button3")->click();
    });
}
BENCHMARK(BM_Standardisation)->Unit(benchmark::kMillisecond)->UseManualTime();

// A projection form over 100 years (its grids laid out before the clock starts), then the
// picks, timed together.
void projection_picks(benchmark::State& state, const QString& source, const char* item, const char* base_spin,
                      const char* end_spin, void (*rebuild)(QWidget*), const std::vector<std::pair<const char*, const char*>>& picks)
{
    auto m = main_on(source);
    int none = 0;
    with_form(*m->w, item, [&](QWidget* f) {
        auto* base = child<QSpinBox>(f, base_spin);
        auto* end = child<QSpinBox>(f, end_spin);
        end->setMaximum(std::max(end->maximum(), base->value() + 100));
        end->setValue(base->value() + 100);
        rebuild(f);
        timed(state, [&] {
            for (const auto& [box, field] : picks) pick(f, box, QString::fromUtf8(field));
        });
    }, none);
    skip_on_messages(state, m->svc);
}

void BM_SingleRegionPicks(benchmark::State& state)
{
    projection_picks(state, sample("single_region.DB"), "Projection1", "SpinEdit10", "SpinEdit11",
                     [](QWidget* f) { Q_EMIT child<QSpinBox>(f, "SpinEdit11")->editingFinished(); },
                     {{"ComboBox2", "男性人口"},
                      {"ComboBox3", "女性人口"},
                      {"ComboBox4", "男性死亡率"},
                      {"ComboBox5", "女性死亡率"},
                      {"ComboBox6", "年龄别生育率"}});
}
BENCHMARK(BM_SingleRegionPicks)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UrbanRuralPicks(benchmark::State& state)
{
    projection_picks(state, sample("urban_rural.DB"), "N6", "SpinEdit16", "SpinEdit17",
                     [](QWidget* f) { Q_EMIT child<QSpinBox>(f, "SpinEdit17")->editingFinished(); },
                     {{"ComboBox2", "农村男性人口"},
                      {"ComboBox3", "农村女性人口"},
                      {"ComboBox4", "农村男性死亡率"},
                      {"ComboBox5", "农村女性死亡率"},
                      {"ComboBox6", "农村年龄别生育率"},
                      {"ComboBox1", "城镇男性人口"},
                      {"ComboBox10", "城镇女性人口"},
                      {"ComboBox11", "城镇男性死亡率"},
                      {"ComboBox12", "城镇女性死亡率"},
                      {"ComboBox13", "城镇年龄别生育率"}});
}
BENCHMARK(BM_UrbanRuralPicks)->Unit(benchmark::kMillisecond)->UseManualTime();

// A Paradox table of `records` records of one population field, 人口, heaped on ages ending in
// 0 and 5.
QString heaped_table(int records)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("heaped%1.db").arg(records));
    if (!QFile::exists(path)) {
        db::FieldDef f;
        f.name = "人口";
        f.type = db::FieldType::Float;
        db::TableData t;
        t.fields = db::paradox_fields_from({f});
        for (int i = 0; i < records; ++i) t.records.push_back({double(i % 5 == 0 ? 2000 : 1000)});
        db::write_paradox(path.toStdString(), t);
    }
    return path;
}

void BM_Whipple10000(benchmark::State& state) { data_quality(state, heaped_table(10000), QStringLiteral("人口"), 2); }
BENCHMARK(BM_Whipple10000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

// The offscreen platform's note on every window shown would bury the figures.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (text.contains(QStringLiteral("propagateSizeHints"))) return;
    fprintf(stderr, "%s\n", qPrintable(text));
    if (type == QtFatalMsg) abort();
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(quiet);
    return bench::run_window_benchmarks(argc, argv, vantelo::set_up_program);
}
