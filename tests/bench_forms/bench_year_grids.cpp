// bench_forms: the year grids of the projection forms laid out again after a change of the end
// year, every field chosen, the form on screen (offscreen unless QT_QPA_PLATFORM says otherwise).
//   BM_FloorPlainDialog        a plain dialog with an 81-row list and an 81 x 6 table, made,
//                              filled and painted: the floor the form figures are read against
//   BM_SingleRegionYearRelay   the projection form over 100 years (2001..2100): the end year
//                              moved by one and another tab shown, then the window painted
//   BM_UrbanRuralYearRelay     the urban/rural form over 1950..2050, the same
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QSpinBox>
#include <QTabWidget>
#include <benchmark/benchmark.h>

#include "platform/db/dataset.h"
#include "platform/ui/scripted_services.h"
#include "projection/Single_Region_frm1.h"
#include "projection/projection_links.h"
#include "projection/single_region_launcher.h"
#include "tests/common/temp_dir.h"
#include "tests/common/widget_events.h"
#include "tests/common/window_bench.h"
#include "urban_rural/engine/urban_workspace.h"
#include "urban_rural/multi_pop_Frm1.h"
#include "urban_rural/multi_pop_launcher.h"

namespace {

using namespace vantelo;

constexpr int ages = 81;

// An input table of `ages` records: 年龄 and the given float fields, filled by value(field, age).
struct InputTable {
    test_support::TempDir temp{"vantelo-bench-forms"};
    db::Dataset table;

    InputTable(const QStringList& fields, double (*value)(int field, int age))
    {
        const std::string path = (temp.path() / "input.db").string();
        std::string sql = "Create table \"" + path + "\" (年龄 integer";
        for (const QString& f : fields) sql += "," + f.toStdString() + " float";
        db::execute_statement(sql + ")");
        table.set_table_name(path);
        table.open();
        for (int x = 0; x < ages; ++x) {
            table.append();
            table.field(0).set_as_integer(x);
            for (int i = 0; i < fields.size(); ++i) table.field(i + 1).set_as_float(value(i % 5, x));
            table.post();
        }
        table.first();
    }
    ~InputTable() { table.close(); }
};

// Population, then male and female death rates rising with age, then fertility at 20..34.
double input_value(int field, int x)
{
    switch (field) {
    case 0: return x == 0 ? 1050 : 1000;
    case 1: return 1000;
    case 2: return x == ages - 1 ? 0.25 : 0.002 + 0.0001 * x;
    case 3: return x == ages - 1 ? 0.25 : 0.0015 + 0.0001 * x;
    default: return x >= 20 && x < 35 ? 0.1 : 0;
    }
}

void pick_all(QDialog* form, const std::vector<std::pair<const char*, QString>>& picks, benchmark::State& state)
{
    for (const auto& [box, field] : picks)
        if (!test_events::pick_text(form->findChild<QComboBox*>(box), field)) state.SkipWithError(box);
}

// Moves the end year by one (alternately) and shows the other of two tabs, then lets the window
// paint what changed.
void relay_loop(benchmark::State& state, QDialog* form, QSpinBox* end, int last_year)
{
    auto* tabs = form->findChild<QTabWidget*>("PageControl1");
    int round = 0;
    for (auto _ : state) {
        ++round;
        end->setValue(round % 2 ? last_year - 1 : last_year);
        tabs->setCurrentIndex(round % 2 ? 1 : 2);
        QApplication::processEvents();
    }
}

void BM_FloorPlainDialog(benchmark::State& state)
{
    for (auto _ : state) bench::paint_plain_dialog(ages, QSize(800, 600), 0);
}
BENCHMARK(BM_FloorPlainDialog)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SingleRegionYearRelay(benchmark::State& state)
{
    const QStringList fields = {"男性人口", "女性人口", "男性死亡率", "女性死亡率", "年龄别生育率"};
    InputTable input(fields, input_value);
    ui::ScopedScriptedServices services;
    projection::reset_projection_workspace();
    projection::set_main_window_link({&input.table, {}});
    {
        TSingle_Region_frm* form = projection::new_single_region_form(nullptr, projection::main_table_field_names());
        auto* end = form->findChild<QSpinBox*>("SpinEdit11");
        end->setValue(2100);
        form->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(2);
        pick_all(form,
                 {{"ComboBox2", fields[0]}, {"ComboBox3", fields[1]}, {"ComboBox4", fields[2]},
                  {"ComboBox5", fields[3]}, {"ComboBox6", fields[4]}},
                 state);
        form->show();
        QApplication::processEvents();
        relay_loop(state, form, end, 2100);
        if (!services.messages.empty()) state.SkipWithError(services.message_texts().join("|").toStdString().c_str());
        delete form;
    }
    projection::set_main_window_link({});
}
BENCHMARK(BM_SingleRegionYearRelay)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_UrbanRuralYearRelay(benchmark::State& state)
{
    const QStringList fields = {"农村男性人口", "农村女性人口", "农村男性死亡率", "农村女性死亡率", "农村年龄别生育率",
                                "城镇男性人口", "城镇女性人口", "城镇男性死亡率", "城镇女性死亡率", "城镇年龄别生育率"};
    InputTable input(fields, input_value);
    ui::ScopedScriptedServices services;
    projection::reset_projection_workspace();
    urban_rural::reset_urban_workspace();
    projection::set_main_window_link({&input.table, {}});
    {
        QWidget owner;
        Tmulti_pop_Frm* form = urban_rural::new_multi_pop_form(&owner, projection::main_table_field_names());
        form->findChild<QSpinBox*>("SpinEdit16")->setValue(1950);
        auto* end = form->findChild<QSpinBox*>("SpinEdit17");
        end->setValue(2050);
        form->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(2);
        pick_all(form,
                 {{"ComboBox2", fields[0]}, {"ComboBox3", fields[1]}, {"ComboBox4", fields[2]},
                  {"ComboBox5", fields[3]}, {"ComboBox6", fields[4]}, {"ComboBox1", fields[5]},
                  {"ComboBox10", fields[6]}, {"ComboBox11", fields[7]}, {"ComboBox12", fields[8]},
                  {"ComboBox13", fields[9]}},
                 state);
        form->show();
        QApplication::processEvents();
        relay_loop(state, form, end, 2050);
        if (!services.messages.empty()) state.SkipWithError(services.message_texts().join("|").toStdString().c_str());
        multi_pop_Frm = nullptr;
    }
    projection::set_main_window_link({});
}
BENCHMARK(BM_UrbanRuralYearRelay)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return bench::run_window_benchmarks(argc, argv); }
