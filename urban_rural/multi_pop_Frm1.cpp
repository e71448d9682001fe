/*
 * Collects the inputs of the urban/rural projection and runs it. Ten field lists load age-specific
 * population, death rates and fertility into the rural workspace (projection_workspace) or the
 * urban one (urban_workspace().urban), and each loader seeds its part's row of the TFR, sex-ratio,
 * e0 and fertility-pattern grids for the years base + 1 to end. The base-year and end-year spin
 * boxes drive a YearSpan, which re-lays all eight grids and replays every loader. Interpolation
 * buttons fill grid rows or pattern columns between two chosen years. Running copies the grid
 * models into UrbanRunInputs, calls run_urban_rural, and on success opens the result viewer and
 * closes this form.
 */
#include "urban_rural/multi_pop_Frm1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>

#include "platform/core/numtext.h"
#include "platform/ui/field_list.h"
#include "platform/ui/guard.h"
#include "platform/ui/inform.h"
#include "platform/ui/modal.h"
#include "platform/ui/services.h"
#include "platform/ui/windows.h"
#include "projection/engine/input_loaders.h"
#include "projection/engine/input_message.h"
#include "projection/engine/life_table.h"
#include "projection/engine/year_grid.h"
#include "projection/field_binding.h"
#include "platform/db/dataset.h"
#include "projection/form_grids.h"
#include "projection/projection_links.h"
#include "projection/string_grid.h"
#include "projection/year_span.h"
#include "ui_multi_pop_Frm1.h"
#include "urban_rural/engine/urban_run.h"
#include "urban_rural/engine/urban_workspace.h"
#include "urban_rural/multi_result_Frm1.h"

namespace vantelo {

// The open form, if any. The destructor clears it only when it still points to that same form.
Tmulti_pop_Frm* multi_pop_Frm = nullptr;

using namespace projection;
using urban_rural::urban_workspace;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Number pictures of this form's grids.
constexpr LoaderPatterns patterns{"#####.####", "#####.##", "##.######", "####.####", "#####.####"};

}  // namespace

// Builds the form from its design, connects every control, and wires the year span to all eight
// grids before centring the dialog.
Tmulti_pop_Frm::Tmulti_pop_Frm(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::Tmulti_pop_Frm>())
{
    ui_->setupUi(this);
    // Closing only hides the dialog and does not delete it, so the same object can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Covers grids 1 to 8; grid(n) raises RangeError for any other number.
    for (int n = 1; n <= 8; ++n) grid(n)->take_design_size();
    // The lists start with no field names; fill_field_lists supplies them later.
    for (QComboBox* box : {ui_->ComboBox2, ui_->ComboBox3, ui_->ComboBox4, ui_->ComboBox5, ui_->ComboBox6, ui_->ComboBox1,
                           ui_->ComboBox10, ui_->ComboBox11, ui_->ComboBox12, ui_->ComboBox13})
        ui::fill_list(box, {});
    ui_->ComboBox7->addItems({QStringLiteral("男性"), QStringLiteral("女性")});
    // This is set before the handlers below are connected, so this first choice does not pass
    // through them.
    ui_->ComboBox7->setCurrentIndex(0);
    // Typing into the sex list leaves no item chosen; choosing an item (or setting one) picks it.
    connect(ui_->ComboBox7, &QComboBox::currentIndexChanged, this, [this](int i) { share_sex_item_ = i; });
    connect(ui_->ComboBox7, &QComboBox::activated, this, [this](int i) { share_sex_item_ = i; });
    // Typed text sets share_sex_item_ to -1. Button7Click then falls back to the male share grid,
    // because only item 1 picks the female grid.
    connect(ui_->ComboBox7->lineEdit(), &QLineEdit::textEdited, this, [this] { share_sex_item_ = -1; });

    using F = Tmulti_pop_Frm;
    // The field lists must be bound before any Change handler runs, because each handler asks
    // fields_ to load its list.
    bind_field_lists();
    name_grid_places();
    // Connects a grid's cell selection to a member handler, run inside ui::guarded so an exception
    // from the handler does not escape the signal.
    auto select = [this](StringGrid* g, void (F::*h)(int, int)) {
        connect(g, &StringGrid::select_cell, this, [this, h](int c, int r) { ui::guarded(this, [&] { (this->*h)(c, r); }); });
    };
    select(ui_->StringGrid1, &F::StringGrid1SelectCell);
    select(ui_->StringGrid2, &F::StringGrid2SelectCell);
    select(ui_->StringGrid3, &F::StringGrid3SelectCell);
    ui::connect_guarded(ui_->Button1, &QPushButton::clicked, this, &F::Button1Click);
    ui::connect_guarded(ui_->Button2, &QPushButton::clicked, this, &F::Button2Click);
    ui::connect_guarded(ui_->Button3, &QPushButton::clicked, this, &F::Button3Click);
    ui::connect_guarded(ui_->Button4, &QPushButton::clicked, this, &F::Button4Click);
    ui::connect_guarded(ui_->Button5, &QPushButton::clicked, this, &F::Button5Click);
    ui::connect_guarded(ui_->Button6, &QPushButton::clicked, this, &F::Button6Click);
    ui::connect_guarded(ui_->Button7, &QPushButton::clicked, this, &F::Button7Click);
    ui::connect_guarded(ui_->SpinEdit16, &QSpinBox::valueChanged, this, &F::SpinEdit16Change);
    ui::connect_guarded(ui_->SpinEdit17, &QSpinBox::valueChanged, this, &F::SpinEdit17Change);
    // The year span watches both spin boxes and all eight grids. It is given two callbacks:
    // lay_out_years, called with the new year count, and after_years.
    years_ = new YearSpan(this, ui_->SpinEdit16, ui_->SpinEdit17,
                          {ui_->StringGrid1, ui_->StringGrid2, ui_->StringGrid3, ui_->StringGrid4, ui_->StringGrid5,
                           ui_->StringGrid6, ui_->StringGrid7, ui_->StringGrid8},
                          {[this](int years) { lay_out_years(years); }, [this] { after_years(); }});
    // The two fertility-pattern grids keep a total row over their 35 age rows, written with the
    // pattern_total picture.
    for (StringGrid* p : {ui_->StringGrid4, ui_->StringGrid5}) keep_pattern_totals(p, 35, patterns.pattern_total);
    // A close request is routed through BitBtn1Click, which rejects the dialog.
    close_only_by_cancel(this, [this] { BitBtn1Click(); });
    ui::connect_guarded(ui_->PageControl1, &QTabWidget::currentChanged, this, &F::PageControl1Change);
    ui::connect_guarded(ui_->BitBtn1, &QPushButton::clicked, this, &F::BitBtn1Click);
    ui::connect_guarded(ui_->BitBtn2, &QPushButton::clicked, this, &F::BitBtn2Click);

    ui::centre_on_screen(this);
}

Tmulti_pop_Frm::~Tmulti_pop_Frm()
{
    if (multi_pop_Frm == this) multi_pop_Frm = nullptr;
}

// A list loads its field when an entry is chosen or a typed name's editing finishes, and counts
// only while that field is loaded.
void Tmulti_pop_Frm::bind_field_lists()
{
    fields_ = new FieldBinding(this);
    // The name given to each list is what fields_->name returns later, for example in the message
    // about fertility outside the childbearing ages.
    auto bind = [this](QComboBox* box, const char* name, std::function<void()> load) {
        fields_->bind(box, QString::fromUtf8(name), std::move(load));
    };
    // Rural lists are ComboBox2 to 6 and urban lists are ComboBox1 and 10 to 13, each set in the
    // same order as the rural_fields and urban_fields arrays built in BitBtn2Click: male and
    // female population, male and female death rate, then fertility.
    bind(ui_->ComboBox2, "农村男性年龄别人口", [this] { population_loader(ui_->ComboBox2, Part::rural, Sex::male); });
    bind(ui_->ComboBox3, "农村女性年龄别人口", [this] { population_loader(ui_->ComboBox3, Part::rural, Sex::female); });
    bind(ui_->ComboBox4, "农村男性年龄别死亡率", [this] { mortality_loader(ui_->ComboBox4, Part::rural, Sex::male); });
    bind(ui_->ComboBox5, "农村女性年龄别死亡率", [this] { mortality_loader(ui_->ComboBox5, Part::rural, Sex::female); });
    bind(ui_->ComboBox6, "农村年龄别生育率", [this] { fertility_loader(ui_->ComboBox6, Part::rural); });
    bind(ui_->ComboBox1, "城市男性年龄别人口", [this] { population_loader(ui_->ComboBox1, Part::urban, Sex::male); });
    bind(ui_->ComboBox10, "城市女性年龄别人口", [this] { population_loader(ui_->ComboBox10, Part::urban, Sex::female); });
    bind(ui_->ComboBox11, "城市男性年龄别死亡率", [this] { mortality_loader(ui_->ComboBox11, Part::urban, Sex::male); });
    bind(ui_->ComboBox12, "城市女性年龄别死亡率", [this] { mortality_loader(ui_->ComboBox12, Part::urban, Sex::female); });
    bind(ui_->ComboBox13, "城市年龄别生育率", [this] { fertility_loader(ui_->ComboBox13, Part::urban); });
}

// Messages about a grid cell name the tab that shows the grid.
void Tmulti_pop_Frm::name_grid_places()
{
    // Grid numbers as used by grid(): 1 TFR, 2 sex ratio, 3 e0, 4 and 5 the rural and urban
    // patterns, 8 the migrant counts, 6 and 7 the male and female migration shares.
    const std::pair<int, const char*> places[] = {
        {1, "总和生育率"},   {2, "性别参数"},   {3, "死亡参数"},           {4, "农村生育模式"},
        {5, "城市生育模式"}, {8, "城镇化规模"}, {6, "城镇化模式（男性）"}, {7, "城镇化模式（女性）"}};
    for (const auto& [n, place] : places) grid(n)->model().set_place(place);
}

int Tmulti_pop_Frm::base_year() const { return ui_->SpinEdit16->value(); }
int Tmulti_pop_Frm::end_year() const { return ui_->SpinEdit17->value(); }

// Maps grid numbers 1..8 to StringGrid1..8, so loops and the interpolation boxes can address grids
// by number.
StringGrid* Tmulti_pop_Frm::grid(int n) const
{
    switch (n) {
    case 1: return ui_->StringGrid1;
    case 2: return ui_->StringGrid2;
    case 3: return ui_->StringGrid3;
    case 4: return ui_->StringGrid4;
    case 5: return ui_->StringGrid5;
    case 6: return ui_->StringGrid6;
    case 7: return ui_->StringGrid7;
    case 8: return ui_->StringGrid8;
    default: throw RangeError();
    }
}

// All ten lists receive the same field names.
void Tmulti_pop_Frm::fill_field_lists(const QStringList& fields)
{
    for (QComboBox* box : {ui_->ComboBox2, ui_->ComboBox3, ui_->ComboBox4, ui_->ComboBox5, ui_->ComboBox6, ui_->ComboBox1,
                           ui_->ComboBox10, ui_->ComboBox11, ui_->ComboBox12, ui_->ComboBox13})
        ui::fill_list(box, fields);
}

// Row 0 of columns 1..years: the calendar years base + c.
void Tmulti_pop_Frm::year_headers(StringGrid* g, int years)
{
    // Example: with base 2020 and years 3, columns 1..3 get 2021, 2022 and 2023. checked_add
    // raises an error on integer overflow.
    const int b = base_year();
    for (int c = 1; c <= years; ++c) g->set_cell(c, 0, QString::number(checked_add(b, c)));
}

void Tmulti_pop_Frm::lay_out_grids(int years)
{
    // One more column than years, because column 0 holds the row labels.
    const int cols = checked_add(years, 1);
    const QString zero = QStringLiteral("0.0");

    // This grid is not resized here. lay_out_years sets its column count before calling, and the
    // loop fills whatever columns it has.
    StringGrid* g1 = ui_->StringGrid1;  // keeps the columns of its design
    g1->set_cell(0, 1, QStringLiteral("农村"));
    g1->set_cell(0, 2, QStringLiteral("城市"));
    for (int c = 1; c < g1->col_count(); ++c) {
        g1->set_cell(c, 0, QString::number(checked_add(base_year(), c)));
        g1->set_cell(c, 1, zero);
        g1->set_cell(c, 2, zero);
    }

    StringGrid* g3 = ui_->StringGrid3;
    g3->set_col_count(cols);
    const char* e0_rows[] = {"农村男性", "农村女性", "城市男性", "城市女性"};
    // Rows 1..4 are rural male, rural female, urban male and urban female e0, the order that
    // run_urban_rural reads through e0_male_row and the row below it.
    for (int r = 1; r <= 4; ++r) {
        g3->set_cell(0, r, QString::fromUtf8(e0_rows[r - 1]));
        year_headers(g3, years);
        for (int c = 1; c <= years; ++c) g3->set_cell(c, r, zero);
    }

    StringGrid* g2 = ui_->StringGrid2;
    g2->set_col_count(cols);
    const char* srb_rows[] = {"农村", "城市"};
    for (int r = 1; r <= 2; ++r) {
        g2->set_cell(0, r, QString::fromUtf8(srb_rows[r - 1]));
        year_headers(g2, years);
        for (int c = 1; c <= years; ++c) g2->set_cell(c, r, zero);
    }

    for (StringGrid* p : {ui_->StringGrid4, ui_->StringGrid5}) {
        p->set_col_count(cols);
        year_headers(p, years);
        // Rows 1..35 are labelled with ages 14 + r, so 15 to 49, matching the 35 rows that
        // prepare_part reads from each pattern.
        for (int r = 1; r <= 35; ++r) p->set_cell(0, r, QString::number(14 + r));
        for (int c = 1; c <= years; ++c)
            for (int r = 1; r <= 35; ++r) p->set_cell(c, r, zero);
        // The total row is the grid's last row, whatever the row count of its design.
        const int last = p->row_count() - 1;
        p->set_cell(0, last, QStringLiteral("合计"));
        for (int c = 1; c <= years; ++c) p->set_cell(c, last, zero);
    }

    lay_out_migration_grids(years, zero);
}

// The migrant grid and the two migration-share grids for Y years, every value cell `zero`.
void Tmulti_pop_Frm::lay_out_migration_grids(int years, const QString& zero)
{
    const int cols = checked_add(years, 1);
    for (StringGrid* g : {ui_->StringGrid6, ui_->StringGrid7, ui_->StringGrid8}) g->set_col_count(cols);
    StringGrid* g8 = ui_->StringGrid8;
    // Row 1 holds the male and row 2 the female migrant count; the run reads them as migrants(y +
    // 1, 1) and (y + 1, 2).
    g8->set_cell(0, 1, QStringLiteral("男性"));
    g8->set_cell(0, 2, QStringLiteral("女性"));
    for (int c = 1; c <= years; ++c) {
        g8->set_cell(c, 1, zero);
        g8->set_cell(c, 2, zero);
    }
    year_headers(g8, years);
    for (StringGrid* g : {ui_->StringGrid6, ui_->StringGrid7}) {
        for (int c = 1; c <= years; ++c)
            for (int r = 1; r <= 102; ++r) g->set_cell(c, r, zero);
        year_headers(g, years);
        // Rows 1..101 are ages 0..100 and row 102 is the total, which is why the run refuses more
        // than max_age_groups = 102 ages.
        for (int r = 1; r <= 101; ++r) g->set_cell(0, r, QString::number(r - 1));
        g->set_cell(0, 102, QStringLiteral("合计"));
    }
}

// The common start of the loaders: Y := end year - base year, refused when negative before
// anything is sized.
int Tmulti_pop_Frm::loader_start(Part)
{
    // A negative span is refused before any loader sizes a workspace or a grid.
    const int years = checked_sub(end_year(), base_year());
    if (years < 0) throw RangeError();
    return years;
}

namespace {

// The rural part lives in the shared projection workspace and the urban part in
// urban_workspace().urban.
ProjectionWorkspace& part_workspace(bool rural) { return rural ? projection_workspace() : urban_workspace().urban; }

// The two parts share N and Y: what a loader set in one part holds for the other too.
void share_counts(const ProjectionWorkspace& from)
{
    // Writes into both workspaces, including the one given as source, so the two parts never
    // disagree on N and Y.
    for (ProjectionWorkspace* ws : {&projection_workspace(), &urban_workspace().urban}) {
        ws->age_group_count = from.age_group_count;
        ws->proj_year_count = from.proj_year_count;
    }
}

}  // namespace

void Tmulti_pop_Frm::population_loader(QComboBox* box, Part part, Sex sex)
{
    // An empty list loads nothing and leaves the grids untouched.
    if (box->currentText().isEmpty()) return;
    const int years = loader_start(part);
    const bool rural = part == Part::rural;
    ProjectionWorkspace& ws = part_workspace(rural);
    store_population(ws, sex, projection_field_column(box->currentText()), years);
    share_counts(ws);
    derive_population(ws, sex);

    StringGrid* g2 = ui_->StringGrid2;
    const int row = rural ? 1 : 2;
    g2->set_col_count(checked_add(years, 1));
    year_headers(g2, years);
    // Either sex fills the part's sex-ratio row with the workspace's base sex ratio, repeated for
    // every year; only the female load writes the row label.
    const QString srb = q(format_pattern(ws.base_sex_ratio, patterns.sex_ratio));
    for (int c = 1; c <= years; ++c) g2->set_cell(c, row, srb);
    if (sex == Sex::female) g2->set_cell(0, row, rural ? QStringLiteral("农村") : QStringLiteral("城市"));
}

void Tmulti_pop_Frm::mortality_loader(QComboBox* box, Part part, Sex sex)
{
    if (box->currentText().isEmpty()) return;
    const int years = loader_start(part);
    const bool rural = part == Part::rural;
    ProjectionWorkspace& ws = part_workspace(rural);
    store_death_rates(ws, sex, projection_field_column(box->currentText()), years);
    share_counts(ws);
    derive_death_rates(ws, sex, patterns);

    static const char* labels[] = {"农村男性", "农村女性", "城市男性", "城市女性"};
    // Example: the urban female list gives 3 + 1 = row 4, labels[3]; the rural male list gives row
    // 1.
    const int row = (rural ? 1 : 3) + (sex == Sex::male ? 0 : 1);
    StringGrid* g3 = ui_->StringGrid3;
    g3->set_col_count(checked_add(years, 1));
    g3->set_cell(0, row, QString::fromUtf8(labels[row - 1]));
    year_headers(g3, years);
    // Every year starts at the base e0 text, so the row counts as unedited until a cell is
    // changed.
    const QString e0 = q(sex == Sex::male ? ws.base_e0_male_text : ws.base_e0_female_text);
    for (int c = 1; c <= years; ++c) g3->set_cell(c, row, e0);
}

void Tmulti_pop_Frm::fertility_loader(QComboBox* box, Part part)
{
    if (box->currentText().isEmpty()) return;
    const int years = loader_start(part);
    const bool rural = part == Part::rural;
    ProjectionWorkspace& ws = part_workspace(rural);
    store_fertility(ws, projection_field_column(box->currentText()), years);
    share_counts(ws);
    // After storing and deriving, the pattern is spread over the childbearing ages; a nonzero
    // return value is reported once the grids are filled.
    derive_fertility(ws, 1, patterns);
    const real outside = spread_pattern_over_childbearing_ages(ws);

    const int row = rural ? 1 : 2;
    StringGrid* g1 = ui_->StringGrid1;
    g1->set_cell(0, row, rural ? QStringLiteral("农村") : QStringLiteral("城市"));
    g1->set_col_count(checked_add(years, 1));
    year_headers(g1, years);
    // The TFR row holds base_tfr_text exactly. prepare_part compares each cell with that text, so
    // an untouched row keeps the loaded TFR at full precision.
    for (int c = 1; c <= years; ++c) g1->set_cell(c, row, q(ws.base_tfr_text));

    StringGrid* p = rural ? ui_->StringGrid4 : ui_->StringGrid5;
    for (int r = 1; r <= 35; ++r) p->set_cell(0, r, QString::number(14 + r));
    p->set_col_count(checked_add(years, 1));
    year_headers(p, years);
    const QString sum = q(format_pattern(pattern_sum(ws), patterns.pattern_total));
    for (int c = 1; c <= years; ++c)
        for (int i = 0; i < 35; ++i) {
            // Only year column 0 of fert_pattern is read, so every year column starts with the
            // base-year pattern. A zero is written as "0.0", the same as in lay_out_grids.
            const double v = at(at(ws.fert_pattern, i), 0);
            p->set_cell(c, i + 1, v == 0 ? QStringLiteral("0.0") : q(format_pattern(v, patterns.pattern)));
        }
    // The total is written into row 36, after the 35 age rows.
    p->set_cell(0, 36, QStringLiteral("合计"));
    for (int c = 1; c <= years; ++c) p->set_cell(c, 36, sum);
    // The message comes last, so the grids are already complete when it is shown.
    if (outside != 0)
        ui::inform(this, fertility_outside_message(fields_->name(box), box->currentText(), to_double(outside),
                                                   ws.tfr_value));
}

// Each Change handler asks the binding to load its list. lay_out_years calls all ten to repopulate
// new grids.
void Tmulti_pop_Frm::ComboBox2Change() { fields_->load(ui_->ComboBox2); }
void Tmulti_pop_Frm::ComboBox3Change() { fields_->load(ui_->ComboBox3); }
void Tmulti_pop_Frm::ComboBox1Change() { fields_->load(ui_->ComboBox1); }
void Tmulti_pop_Frm::ComboBox10Change() { fields_->load(ui_->ComboBox10); }
void Tmulti_pop_Frm::ComboBox4Change() { fields_->load(ui_->ComboBox4); }
void Tmulti_pop_Frm::ComboBox5Change() { fields_->load(ui_->ComboBox5); }
void Tmulti_pop_Frm::ComboBox11Change() { fields_->load(ui_->ComboBox11); }
void Tmulti_pop_Frm::ComboBox12Change() { fields_->load(ui_->ComboBox12); }
void Tmulti_pop_Frm::ComboBox6Change() { fields_->load(ui_->ComboBox6); }
void Tmulti_pop_Frm::ComboBox13Change() { fields_->load(ui_->ComboBox13); }

// Each grid keeps its own current cell, which its box acts on.
void Tmulti_pop_Frm::StringGrid1SelectCell(int col, int row) { ui_->StringGrid1->select(col, row); }
void Tmulti_pop_Frm::StringGrid2SelectCell(int col, int row) { ui_->StringGrid2->select(col, row); }
void Tmulti_pop_Frm::StringGrid3SelectCell(int col, int row) { ui_->StringGrid3->select(col, row); }

namespace {
// One interpolation box: the start and end years of a span, and the radio buttons for copy, linear
// and exponential modes.
struct Box {
    QSpinBox *start, *end;
    QRadioButton *copy, *linear, *expo;
};
}  // namespace

void Tmulti_pop_Frm::interpolate_row_box(int grid_no, int row, int box)
{
    // Box index 0 serves the TFR grid, 1 the sex ratio, 2 e0 and 3 the migrant counts, as the
    // Button handlers pass them.
    const Box boxes[] = {
        {ui_->SpinEdit2, ui_->SpinEdit3, ui_->RadioButton1, ui_->RadioButton9, ui_->RadioButton10},
        {ui_->SpinEdit4, ui_->SpinEdit5, ui_->RadioButton4, ui_->RadioButton2, ui_->RadioButton3},
        {ui_->SpinEdit6, ui_->SpinEdit7, ui_->RadioButton14, ui_->RadioButton5, ui_->RadioButton13},
        {ui_->SpinEdit12, ui_->SpinEdit13, ui_->RadioButton20, ui_->RadioButton18, ui_->RadioButton19},
    };
    const Box& b = boxes[box];
    StringGrid* g = grid(grid_no);
    try {
        interpolate_grid_row(g->model(), row, b.start->value(), b.end->value(), base_year(),
                             checked_sub(end_year(), base_year()), interpolation_mode(b.copy, b.linear, b.expo));
    } catch (...) {
        // The rethrown error reaches the informing wrapper of the button handler.
        g->refresh();  // cells written before a failure stay
        throw;
    }
    g->refresh();
}

// The pattern boxes (rows 1..35, totals of every column) and the migration-share box (rows
// 1..101, copy or linear only, totals of the interpolated columns only).
void Tmulti_pop_Frm::interpolate_pattern_box(StringGrid* g, int box, int rows, bool every_column)
{
    // The migration-share box has no exponential button and passes nullptr for it, so it offers
    // copy or linear only.
    const Box boxes[] = {
        {ui_->SpinEdit8, ui_->SpinEdit9, ui_->RadioButton15, ui_->RadioButton8, ui_->RadioButton12},
        {ui_->SpinEdit10, ui_->SpinEdit11, ui_->RadioButton17, ui_->RadioButton6, ui_->RadioButton16},
        {ui_->SpinEdit14, ui_->SpinEdit15, ui_->RadioButton23, ui_->RadioButton21, nullptr},
    };
    const Box& b = boxes[box];
    // every_column recomputes the total in every year column; otherwise only the columns that were
    // interpolated get new totals.
    const PatternGridShape shape{rows, patterns.pattern_total,
                                 every_column ? TotalColumns::every_year : TotalColumns::interpolated};
    try {
        interpolate_pattern_rows(g->model(), b.start->value(), b.end->value(), base_year(),
                                 checked_sub(end_year(), base_year()), interpolation_mode(b.copy, b.linear, b.expo), shape);
    } catch (...) {
        g->refresh();
        throw;
    }
    g->refresh();
}

void Tmulti_pop_Frm::Button1Click()
{
    // acting_row is the row of the grid's current cell, which the select handlers keep up to date.
    ui::informing(this, [&] { interpolate_row_box(1, ui_->StringGrid1->acting_row(), 0); });
}
void Tmulti_pop_Frm::Button2Click()
{
    ui::informing(this, [&] { interpolate_row_box(2, ui_->StringGrid2->acting_row(), 1); });
}
void Tmulti_pop_Frm::Button3Click()
{
    ui::informing(this, [&] { interpolate_row_box(3, ui_->StringGrid3->acting_row(), 2); });
}
void Tmulti_pop_Frm::Button6Click()
{
    ui::informing(this, [&] { interpolate_row_box(8, ui_->StringGrid8->acting_row(), 3); });
}
void Tmulti_pop_Frm::Button4Click() { ui::informing(this, [&] { interpolate_pattern_box(ui_->StringGrid4, 0, 35, true); }); }
void Tmulti_pop_Frm::Button5Click() { ui::informing(this, [&] { interpolate_pattern_box(ui_->StringGrid5, 1, 35, true); }); }
void Tmulti_pop_Frm::Button7Click()
{
    // Item 1 (female) picks StringGrid7. Any other value, including -1 after typing, picks the
    // male grid StringGrid6.
    StringGrid* g = share_sex_item_ == 1 ? ui_->StringGrid7 : ui_->StringGrid6;
    ui::informing(this, [&] { interpolate_pattern_box(g, 2, 101, false); });
}

// Both year boxes report to the year span, which decides whether and when to re-lay the grids.
void Tmulti_pop_Frm::SpinEdit16Change() { years_->changed(); }
void Tmulti_pop_Frm::SpinEdit17Change() { years_->changed(); }

// The grids for new years, as the menu command lays them out, with what the loaders put in;
// the cells typed before are kept afterwards.
void Tmulti_pop_Frm::lay_out_years(int years)
{
    // Both parts get the new Y before the grids are laid out and the loaders replayed.
    projection_workspace().proj_year_count = years;
    urban_workspace().urban.proj_year_count = years;
    // Sized here because lay_out_grids keeps this grid's existing columns.
    ui_->StringGrid1->set_col_count(checked_add(years, 1));
    lay_out_grids(years);
    // An input error of one loader is reported and the re-lay goes on with the next.
    ComboBox2Change();
    ComboBox3Change();
    ComboBox4Change();
    ComboBox5Change();
    ComboBox6Change();
    ComboBox1Change();
    ComboBox10Change();
    ComboBox11Change();
    ComboBox12Change();
    ComboBox13Change();
}

// After a re-lay, the interpolation spans go back to the whole new range.
void Tmulti_pop_Frm::after_years() { reset_boxes(); }

// Every interpolation box back to the whole span: start B + 1, end E.
void Tmulti_pop_Frm::reset_boxes()
{
    // Start boxes are SpinEdit2, 4, …, 14 and end boxes SpinEdit3, 5, …, 15, paired in order; the
    // third list is empty.
    reset_interpolation_boxes({ui_->SpinEdit2, ui_->SpinEdit4, ui_->SpinEdit6, ui_->SpinEdit8, ui_->SpinEdit10,
                               ui_->SpinEdit12, ui_->SpinEdit14},
                              {ui_->SpinEdit3, ui_->SpinEdit5, ui_->SpinEdit7, ui_->SpinEdit9, ui_->SpinEdit11,
                               ui_->SpinEdit13, ui_->SpinEdit15},
                              {}, base_year(), end_year());
}

void Tmulti_pop_Frm::PageControl1Change()
{
    // A tab change re-lays the grids only when relay(false) reports a change, and then resets the
    // boxes.
    if (years_->relay(false)) reset_boxes();
}

// Rejected is the only way this form closes, both on cancel and after a run.
void Tmulti_pop_Frm::BitBtn1Click() { done(QDialog::Rejected); }

void Tmulti_pop_Frm::BitBtn2Click()
{
    // When relay() returns false, the run does not start.
    if (!years_->relay()) return;
    // The run uses what the lists show: each list with a field must have loaded it.
    if (!ui::informing(this, [&] {
            fields_->require_loaded({ui_->ComboBox2, ui_->ComboBox3, ui_->ComboBox4, ui_->ComboBox5, ui_->ComboBox6,
                                     ui_->ComboBox1, ui_->ComboBox10, ui_->ComboBox11, ui_->ComboBox12, ui_->ComboBox13});
        }))
        return;
    urban_rural::UrbanRunInputs in;
    // N is the record count of the main table, one record per age.
    in.age_count = shell::main_table().record_count();
    in.year_count = checked_sub(end_year(), base_year());
    auto text = [](QComboBox* box) { return box->currentText().toStdString(); };
    in.rural_fields = {text(ui_->ComboBox2), text(ui_->ComboBox3), text(ui_->ComboBox4), text(ui_->ComboBox5),
                       text(ui_->ComboBox6)};
    in.urban_fields = {text(ui_->ComboBox1), text(ui_->ComboBox10), text(ui_->ComboBox11), text(ui_->ComboBox12),
                       text(ui_->ComboBox13)};
    // The models are copied into the inputs, so the run reads a fixed snapshot of the grids.
    in.tfr_grid = ui_->StringGrid1->model();
    in.srb_grid = ui_->StringGrid2->model();
    in.e0_grid = ui_->StringGrid3->model();
    in.rural_pattern = ui_->StringGrid4->model();
    in.urban_pattern = ui_->StringGrid5->model();
    in.migrants = ui_->StringGrid8->model();
    in.male_shares = ui_->StringGrid6->model();
    in.female_shares = ui_->StringGrid7->model();
    try {
        // run_urban_rural works on copies of both parts. On InputMessage the form stays open and
        // the workspaces keep their earlier results, apart from N, Y and the tolerance; other
        // exceptions leave this method.
        urban_rural::run_urban_rural(projection_workspace(), urban_workspace(), in);
    } catch (const InputMessage& m) {
        ui::inform(this, QString::fromUtf8(m.what()));
        return;
    }
    // The viewer opens in front of the form, which goes when the viewer is closed.
    ui::show_modal(*ui::new_window(nullptr, multi_result_Frm));
    done(QDialog::Rejected);
}

}  // namespace vantelo
