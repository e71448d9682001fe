/*
 * Collects the inputs of a single-region projection and starts the run. Field lists pick
 * main-table columns for population, mortality and up to three fertility parities; each loader
 * stores its column in the shared projection workspace, colours the matching main-grid column and
 * fills the per-year grids. YearSpan watches the base and end year spins and, on a change, calls
 * lay_out_years and then after_years to rebuild every grid and reload every list. The
 * interpolation boxes and pattern read/save buttons edit the grid models directly and then refresh
 * the views. BitBtn2 checks the lists, gathers the grid models into RunInputs, runs the projection
 * and hands over to the result viewer.
 */
#include "projection/Single_Region_frm1.h"

#include <map>
#include <memory>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "platform/core/numtext.h"
#include "platform/ui/field_list.h"
#include "platform/ui/guard.h"
#include "platform/ui/inform.h"
#include "platform/ui/modal.h"
#include "platform/ui/readable_text.h"
#include "platform/ui/services.h"
#include "platform/ui/windows.h"
#include "projection/engine/fertility_pattern_file.h"
#include "projection/engine/input_loaders.h"
#include "projection/engine/input_message.h"
#include "projection/engine/projection_run.h"
#include "projection/engine/year_grid.h"
#include "projection/field_binding.h"
#include "projection/form_grids.h"
#include "projection/pop_result_Frm1.h"
#include "projection/projection_links.h"
#include "projection/string_grid.h"
#include "projection/year_span.h"
#include "ui_Single_Region_frm1.h"

namespace vantelo {

// The one form instance the rest of the program reaches; the destructor clears it only when it
// still points at that instance.
TSingle_Region_frm* Single_Region_frm = nullptr;

using namespace projection;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Shared format for the total row of the three pattern grids, used when it is kept up, rebuilt by
// a loader and rewritten after a file read.
constexpr std::string_view pattern_total = "####.########";

// White clears a column mark; red and blue mark male and female population, teal and yellow male
// and female mortality, green any fertility parity.
const QColor white(255, 255, 255);
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor teal(0, 128, 128);
const QColor yellow(255, 255, 0);
const QColor green(0, 128, 0);

// One row of the two reference lists; country rows are shown indented under the region row before
// them.
struct Place {
    const char* name;
    const char* name_e0;  // the name in the life-expectancy list where it differs
    bool country;
    const char* tfr;
    int e0_male, e0_female;
};

// Feeds ComboBox1 and ComboBox7 in this order, after each list's world-average first item.
const Place places[] = {
    {"较发达地区", "发达地区", false, "1.6", 72, 79},
    {"不发达地区", nullptr, false, "3.2", 63, 66},
    {"不发达地区（不含中国）", nullptr, false, "3.6", 61, 64},
    {"非洲", nullptr, false, "5.2", 52, 55},
    {"埃及", nullptr, true, "3.5", 65, 68},
    {"突尼斯", nullptr, true, "2.3", 70, 74},
    {"南非", nullptr, true, "2.9", 52, 54},
    {"亚洲", nullptr, false, "2.7", 65, 68},
    {"中国", nullptr, true, "1.8", 69, 73},
    {"日本", nullptr, true, "1.3", 77, 84},
    {"韩国", nullptr, true, "1.5", 71, 78},
    {"印度", nullptr, true, "3.2", 60, 61},
    {"菲律宾", nullptr, true, "3.5", 64, 70},
    {"新加坡", nullptr, true, "1.6", 76, 80},
    {"泰国", nullptr, true, "1.8", 70, 75},
    {"欧洲", nullptr, false, "1.4", 70, 78},
    {"捷克共和国", nullptr, true, "1.1", 71, 78},
    {"波兰", nullptr, true, "1.4", 68, 77},
    {"罗马尼亚", nullptr, true, "1.3", 67, 74},
    {"丹麦", nullptr, true, "1.7", 74, 79},
    {"英国", nullptr, true, "1.7", 75, 80},
    {"意大利", nullptr, true, "1.3", 76, 82},
    {"南斯拉夫", nullptr, true, "1.6", 70, 75},
    {"法国", nullptr, true, "1.9", 75, 83},
    {"德国", nullptr, true, "1.3", 74, 81},
    {"拉丁美洲和加勒比地区", nullptr, false, "2.8", 68, 74},
    {"墨西哥", nullptr, true, "2.8", 73, 78},
    {"阿根廷", nullptr, true, "2.6", 70, 77},
    {"巴西", nullptr, true, "2.4", 65, 72},
    {"北美洲", nullptr, false, "2.0", 74, 80},
    {"加拿大", nullptr, true, "1.4", 76, 81},
    {"美国", nullptr, true, "2.1", 74, 80},
    {"大洋洲", nullptr, false, "2.5", 72, 76},
    {"澳大利亚", nullptr, true, "1.7", 76, 82},
    {"新西兰", nullptr, true, "2.0", 74, 80},
};

// Colours a list's background and text alike; the text colour comes from readable_text_colour so
// it stays legible on the kind's colour. An editable list's line edit has its own palette, so it
// is set as well.
void colour_list(QComboBox* box, const QColor& c)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::Text, ui::readable_text_colour(c));
    p.setColor(QPalette::ButtonText, ui::readable_text_colour(c));
    box->setPalette(p);
    if (box->lineEdit()) box->lineEdit()->setPalette(p);
}


}  // namespace

TSingle_Region_frm::TSingle_Region_frm(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TSingle_Region_frm>())
{
    ui_->setupUi(this);
    // The form must survive done(): after a run the viewer still reads its years.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Each of the eight grids records its designed size before any year layout changes its
    // columns.
    for (int n = 1; n <= 8; ++n) grid(n)->take_design_size();

    // The field lists start empty; fill_field_lists gives them the table's fields later.
    for (QComboBox* box : {ui_->ComboBox2, ui_->ComboBox3, ui_->ComboBox4, ui_->ComboBox5, ui_->ComboBox6,
                           ui_->ComboBox10, ui_->ComboBox11, ui_->ComboBox8, ui_->ComboBox9})
        ui::fill_list(box, {});

    // The reference lists: display only, first item shown.
    QStringList tfr{QStringLiteral("2000年世界平均总和生育率 2.8")};
    QStringList e0{QStringLiteral("2000年世界平均出生预期寿命:  男:65 女:69")};
    for (const Place& p : places) {
        // Three spaces set a country under its region.
        QString lead = p.country ? QStringLiteral("   ") : QString();
        tfr << lead + QString::fromUtf8(p.name) + ":" + QString::fromUtf8(p.tfr);
        // name_e0 replaces the name in the life-expectancy list only where it is set, here only in
        // the first row.
        e0 << lead + QString::fromUtf8(p.name_e0 ? p.name_e0 : p.name) + ":   男:" + QString::number(p.e0_male) + " 女:"
                + QString::number(p.e0_female);
    }
    ui_->ComboBox1->addItems(tfr);
    ui_->ComboBox7->addItems(e0);
    ui_->ComboBox1->setCurrentIndex(0);
    ui_->ComboBox7->setCurrentIndex(0);

    // Creates fields_, which every ComboBoxNChange handler and parities_in_use use, so it must run
    // before any list can load.
    bind_field_lists();
    name_grid_places();

    using F = TSingle_Region_frm;
    ui::connect_guarded(ui_->SpinEdit10, &QSpinBox::valueChanged, this, &F::SpinEdit10Change);
    ui::connect_guarded(ui_->SpinEdit11, &QSpinBox::valueChanged, this, &F::SpinEdit11Change);
    // YearSpan drives all eight grids from the two spins: lay_out_years gets the new year count,
    // after_years runs once the rebuild is done.
    years_ = new YearSpan(this, ui_->SpinEdit10, ui_->SpinEdit11,
                          {ui_->StringGrid1, ui_->StringGrid2, ui_->StringGrid3, ui_->StringGrid4, ui_->StringGrid5,
                           ui_->StringGrid6, ui_->StringGrid7, ui_->StringGrid8},
                          {[this](int years) { lay_out_years(years); }, [this] { after_years(); }});
    // StringGrid8 only shows totals computed from StringGrid1, so it takes no typing.
    ui_->StringGrid8->set_read_only(true);
    // The three pattern grids have 35 age rows plus a total row that is kept up as cells change.
    for (StringGrid* p : {ui_->StringGrid4, ui_->StringGrid6, ui_->StringGrid7}) keep_pattern_totals(p, 35, pattern_total);
    // Closing the window any other way runs the cancel path, so main-grid colours are always
    // reset.
    close_only_by_cancel(this, [this] { BitBtn1Click(); });
    // Editing a TFR cell recomputes only that column's total in StringGrid8.
    connect(ui_->StringGrid1, &StringGrid::cell_edited, this, [this](int col, int) { total_tfr_column(col); });
    ui::connect_guarded(ui_->PageControl1, &QTabWidget::currentChanged, this, &F::PageControl1Change);
    ui::connect_guarded(ui_->RadioButton16, &QRadioButton::clicked, this, &F::RadioButton16Click);
    ui::connect_guarded(ui_->RadioButton20, &QRadioButton::clicked, this, &F::RadioButton20Click);
    ui::connect_guarded(ui_->RadioButton7, &QRadioButton::clicked, this, &F::RadioButton7Click);
    ui::connect_guarded(ui_->RadioButton6, &QRadioButton::clicked, this, &F::RadioButton6Click);
    // Connects a grid's cell selection to a member handler through ui::guarded; h is captured by
    // value because the lambda outlives this helper.
    auto select = [this](StringGrid* g, void (F::*h)(int, int)) {
        connect(g, &StringGrid::select_cell, this, [this, h](int c, int r) { ui::guarded(this, [&] { (this->*h)(c, r); }); });
    };
    select(ui_->StringGrid1, &F::StringGrid1SelectCell);
    select(ui_->StringGrid3, &F::StringGrid3SelectCell);
    select(ui_->StringGrid5, &F::StringGrid5SelectCell);
    select(ui_->StringGrid4, &F::StringGrid4SelectCell);
    select(ui_->StringGrid6, &F::StringGrid6SelectCell);
    select(ui_->StringGrid7, &F::StringGrid7SelectCell);
    ui::connect_guarded(ui_->Button1, &QPushButton::clicked, this, &F::Button1Click);
    ui::connect_guarded(ui_->Button2, &QPushButton::clicked, this, &F::Button2Click);
    ui::connect_guarded(ui_->Button3, &QPushButton::clicked, this, &F::Button3Click);
    ui::connect_guarded(ui_->Button4, &QPushButton::clicked, this, &F::Button4Click);
    ui::connect_guarded(ui_->Button5, &QPushButton::clicked, this, &F::Button5Click);
    ui::connect_guarded(ui_->Button6, &QPushButton::clicked, this, &F::Button6Click);
    ui::connect_guarded(ui_->Button7, &QPushButton::clicked, this, &F::Button7Click);
    ui::connect_guarded(ui_->Button8, &QPushButton::clicked, this, &F::Button8Click);
    ui::connect_guarded(ui_->Button9, &QPushButton::clicked, this, &F::Button9Click);
    ui::connect_guarded(ui_->Button10, &QPushButton::clicked, this, &F::Button10Click);
    ui::connect_guarded(ui_->Button11, &QPushButton::clicked, this, &F::Button11Click);
    ui::connect_guarded(ui_->Button12, &QPushButton::clicked, this, &F::Button12Click);
    ui::connect_guarded(ui_->Button13, &QPushButton::clicked, this, &F::Button13Click);
    ui::connect_guarded(ui_->BitBtn1, &QPushButton::clicked, this, &F::BitBtn1Click);
    ui::connect_guarded(ui_->BitBtn2, &QPushButton::clicked, this, &F::BitBtn2Click);

    ui::centre_on_screen(this);
}

TSingle_Region_frm::~TSingle_Region_frm()
{
    // Only clear the global when it names this instance, so a newer form is not lost.
    if (Single_Region_frm == this) Single_Region_frm = nullptr;
}

// The field lists load through the form's field binding: a list counts only while its field
// is loaded, and a failed load takes the colour it gave the main grid away.
void TSingle_Region_frm::bind_field_lists()
{
    // fields_ is owned by the form through Qt parenting.
    fields_ = new FieldBinding(this);
    ProjectionWorkspace& ws = projection_workspace();
    // Builds one unload callback per kind through member pointers: it whitens the remembered
    // main-grid column only if a mark is set, clears the mark and gives the list its default
    // palette back.
    auto unmark = [&ws](int ProjectionWorkspace::*mark, int ProjectionWorkspace::*col, QComboBox* box) {
        return [&ws, mark, col, box] {
            if (ws.*mark) set_main_grid_column_colour(ws.*col, white);
            ws.*mark = 0;
            box->setPalette(QPalette());
            if (box->lineEdit()) box->lineEdit()->setPalette(QPalette());
        };
    };
    using W = ProjectionWorkspace;
    fields_->bind(ui_->ComboBox2, QStringLiteral("男性年龄别人口数"), [this] { population_loader(ui_->ComboBox2, Sex::male); },
                  unmark(&W::grid_mark_pop_male, &W::grid_mark_pop_male_col, ui_->ComboBox2));
    fields_->bind(ui_->ComboBox3, QStringLiteral("女性年龄别人口数"), [this] { population_loader(ui_->ComboBox3, Sex::female); },
                  unmark(&W::grid_mark_pop_female, &W::grid_mark_pop_female_col, ui_->ComboBox3));
    fields_->bind(ui_->ComboBox4, QStringLiteral("男性年龄别死亡率"), [this] { mortality_loader(ui_->ComboBox4, Sex::male); },
                  unmark(&W::grid_mark_death_male, &W::grid_mark_death_male_col, ui_->ComboBox4));
    fields_->bind(ui_->ComboBox5, QStringLiteral("女性年龄别死亡率"), [this] { mortality_loader(ui_->ComboBox5, Sex::female); },
                  unmark(&W::grid_mark_death_female, &W::grid_mark_death_female_col, ui_->ComboBox5));
    // All three parities share one fertility mark, so loading any parity moves the single green
    // column.
    const char* fertility_names[] = {"1 孩年龄别生育率", "2 孩年龄别生育率", ">=3 孩年龄别生育率"};
    QComboBox* fertility_lists[] = {ui_->ComboBox6, ui_->ComboBox10, ui_->ComboBox11};
    for (int k = 1; k <= 3; ++k) {
        QComboBox* box = fertility_lists[k - 1];
        fields_->bind(box, QString::fromUtf8(fertility_names[k - 1]), [this, box, k] { fertility_loader(box, k); },
                      unmark(&W::grid_mark_fertility, &W::grid_mark_fertility_col, box));
    }
    // The final survivorship curves are read by the run: their lists only check the name.
    fields_->bind(ui_->ComboBox8, QStringLiteral("男性(lx)"), nullptr);
    fields_->bind(ui_->ComboBox9, QStringLiteral("女性(lx)"), nullptr);
}

// Messages about a grid cell name the tab that shows the grid.
void TSingle_Region_frm::name_grid_places()
{
    const std::pair<int, const char*> places[] = {{1, "总和生育率"},  {2, "性别比"},       {3, "死亡参数"},
                                                  {4, "1孩生育模式"}, {5, "流动人口"},     {6, "2孩生育模式"},
                                                  {7, ">=3孩生育模式"}, {8, "总和生育率"}};
    // Grids 1 and 8 share a tab name, since both show total fertility.
    for (const auto& [n, place] : places) grid(n)->model().set_place(place);
}

// The parities the lists load: the first, and each next one while its list is loaded (or is
// the one loading now).
int TSingle_Region_frm::parities_in_use(int loading) const
{
    // Parity 3 counts only when parity 2 does: with ComboBox11 loaded but ComboBox10 not, and
    // loading 0, the result is 1. With both loaded it is 3.
    int parities = 1;
    if (loading == 2 || fields_->loaded(ui_->ComboBox10)) {
        parities = 2;
        if (loading == 3 || fields_->loaded(ui_->ComboBox11)) parities = 3;
    }
    return parities;
}

int TSingle_Region_frm::base_year() const { return ui_->SpinEdit10->value(); }
int TSingle_Region_frm::end_year() const { return ui_->SpinEdit11->value(); }

StringGrid* TSingle_Region_frm::grid(int n) const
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
    // Grid numbers are 1 to 8; any other number throws RangeError.
    default: throw RangeError();
    }
}

void TSingle_Region_frm::set_field_lists_enabled(bool enabled)
{
    // Only the population, mortality and first-parity lists change here; the later parity lists
    // and the lx lists keep their own state.
    for (QComboBox* box : {ui_->ComboBox2, ui_->ComboBox3, ui_->ComboBox4, ui_->ComboBox5, ui_->ComboBox6})
        box->setEnabled(enabled);
}

void TSingle_Region_frm::set_years(int base, int end)
{
    // The blockers keep YearSpan from seeing these two setValue calls as a user change; both spins
    // are released when the function returns.
    const QSignalBlocker quiet_base(ui_->SpinEdit10), quiet_end(ui_->SpinEdit11);
    ui_->SpinEdit10->setValue(base);
    ui_->SpinEdit11->setValue(end);
    // The interpolation boxes follow the new span right away, as no re-lay runs.
    reset_boxes();
}

void TSingle_Region_frm::set_year_spins_enabled(bool enabled)
{
    ui_->SpinEdit10->setEnabled(enabled);
    ui_->SpinEdit11->setEnabled(enabled);
}

void TSingle_Region_frm::fill_field_lists(const QStringList& fields)
{
    // All nine lists get the same field names, the lx lists included.
    for (QComboBox* box : {ui_->ComboBox2, ui_->ComboBox3, ui_->ComboBox4, ui_->ComboBox5, ui_->ComboBox6,
                           ui_->ComboBox8, ui_->ComboBox9, ui_->ComboBox10, ui_->ComboBox11})
        ui::fill_list(box, fields);
}

// Row 0 of columns 1..years: the calendar years base + c.
void TSingle_Region_frm::year_headers(StringGrid* g, int years)
{
    // With base 2000 and years 3, columns 1, 2 and 3 get 2001, 2002 and 2003; column 0 keeps the
    // row labels. checked_add guards against overflow.
    const int b = base_year();
    for (int c = 1; c <= years; ++c) g->set_cell(c, 0, QString::number(checked_add(b, c)));
}

void TSingle_Region_frm::lay_out_grids(int years)
{
    // One label column plus one column per year: 10 years give 11 columns.
    const int cols = checked_add(years, 1);
    const QString zero = QStringLiteral("0.0");
    auto values = [&](StringGrid* g, int row) {
        // Fills by the grid's current column count, so it must be called after set_col_count for
        // that grid.
        for (int c = 1; c < g->col_count(); ++c) g->set_cell(c, row, zero);
    };
    StringGrid* g2 = ui_->StringGrid2;
    g2->set_col_count(cols);
    g2->set_cell(0, 1, QStringLiteral("性别比"));
    year_headers(g2, years);
    values(g2, 1);

    StringGrid* g3 = ui_->StringGrid3;
    g3->set_col_count(cols);
    g3->set_cell(0, 1, QStringLiteral("男性"));
    year_headers(g3, years);
    values(g3, 1);
    g3->set_cell(0, 2, QStringLiteral("女性"));
    values(g3, 2);

    StringGrid* g1 = ui_->StringGrid1;
    g1->set_cell(0, 1, QStringLiteral("1孩总和生育率"));
    g1->set_col_count(cols);
    year_headers(g1, years);
    values(g1, 1);
    g1->set_cell(0, 2, QStringLiteral("2孩总和生育率"));
    values(g1, 2);
    g1->set_cell(0, 3, QStringLiteral(">=3孩总和生育率"));
    values(g1, 3);

    StringGrid* g8 = ui_->StringGrid8;
    g8->set_cell(0, 1, QStringLiteral("总和生育率"));
    g8->set_col_count(cols);
    year_headers(g8, years);
    values(g8, 1);

    for (StringGrid* p : {ui_->StringGrid4, ui_->StringGrid6, ui_->StringGrid7}) {
        p->set_col_count(cols);
        // Rows 1 to 35 are labelled with ages 15 to 49 (14 + r).
        for (int r = 1; r <= 35; ++r) p->set_cell(0, r, QString::number(14 + r));
        year_headers(p, years);
        for (int r = 1; r <= 35; ++r) values(p, r);
        // The total row is the grid's last row; fertility_loader writes the total at row 36, so
        // the two agree only while these grids have 37 rows.
        const int last = p->row_count() - 1;
        p->set_cell(0, last, QStringLiteral("合计"));
        values(p, last);
    }

    StringGrid* g5 = ui_->StringGrid5;
    g5->set_col_count(cols);
    g5->set_cell(0, 1, QStringLiteral("新增人口"));
    year_headers(g5, years);
    values(g5, 1);
    g5->set_cell(0, 2, QStringLiteral("出生率"));
    values(g5, 2);
    g5->set_cell(0, 3, QStringLiteral("死亡率"));
    values(g5, 3);
}

// The main grid's column for a kind of field: the one remembered before turns white, the
// chosen one and the list take the kind's colour.
static void mark_column(int& mark, int& mark_col, int col, QComboBox* box, const QColor& colour)
{
    // The old column is whitened only when a mark is set, so the first load leaves the grid alone.
    if (mark) set_main_grid_column_colour(mark_col, white);
    // A negative column, as when the list has no current index, colours no grid column but still
    // marks the list.
    if (col >= 0) set_main_grid_column_colour(col, colour);
    colour_list(box, colour);
    mark = 1;
    mark_col = col;
}

void TSingle_Region_frm::population_loader(QComboBox* box, Sex sex)
{
    // An empty list loads nothing and leaves the grids as they are.
    if (box->currentText().isEmpty()) return;
    ProjectionWorkspace& ws = projection_workspace();
    // The year count is end minus base: 2000 to 2010 gives 10 year columns.
    const int years = checked_sub(end_year(), base_year());
    store_population(ws, sex, projection_field_column(box->currentText()), years);
    // The grid column coloured is the list's current index, while the data column comes from
    // projection_field_column.
    if (sex == Sex::male)
        mark_column(ws.grid_mark_pop_male, ws.grid_mark_pop_male_col, box->currentIndex(), box, red);
    else
        mark_column(ws.grid_mark_pop_female, ws.grid_mark_pop_female_col, box->currentIndex(), box, blue);
    derive_population(ws, sex);

    StringGrid* g2 = ui_->StringGrid2;
    g2->set_col_count(checked_add(years, 1));
    // Every year gets the base sex ratio, overwriting what was typed in StringGrid2.
    const QString srb = q(format_pattern(ws.base_sex_ratio, "#####.########"));
    year_headers(g2, years);
    for (int c = 1; c <= years; ++c) g2->set_cell(c, 1, srb);
    if (sex == Sex::male) {
        // The floating-population grid follows the years; typed inputs stay, new years get the
        // option's values.
        StringGrid* g5 = ui_->StringGrid5;
        // The old column count decides where filling starts: with 6 columns before (5 years) and
        // 10 years now, columns 6 to 10 get the option's values and 1 to 5 keep theirs.
        const int had = g5->col_count();
        g5->set_col_count(checked_add(years, 1));
        year_headers(g5, years);
        // max with 1 keeps the label column from being written when the grid had no columns.
        fill_floating(std::max(had, 1));
    }
}

void TSingle_Region_frm::mortality_loader(QComboBox* box, Sex sex)
{
    if (box->currentText().isEmpty()) return;
    ProjectionWorkspace& ws = projection_workspace();
    const int years = checked_sub(end_year(), base_year());
    store_death_rates(ws, sex, projection_field_column(box->currentText()), years);
    if (sex == Sex::male)
        mark_column(ws.grid_mark_death_male, ws.grid_mark_death_male_col, box->currentIndex(), box, teal);
    else
        mark_column(ws.grid_mark_death_female, ws.grid_mark_death_female_col, box->currentIndex(), box, yellow);
    derive_death_rates(ws, sex);

    StringGrid* g3 = ui_->StringGrid3;
    g3->set_col_count(checked_add(years, 1));
    // Male life expectancy goes in row 1 and female in row 2; each load rewrites only its own row,
    // for every year.
    const int row = sex == Sex::male ? 1 : 2;
    g3->set_cell(0, row, sex == Sex::male ? QStringLiteral("男性") : QStringLiteral("女性"));
    const QString e0 = q(sex == Sex::male ? ws.base_e0_male_text : ws.base_e0_female_text);
    year_headers(g3, years);
    for (int c = 1; c <= years; ++c) g3->set_cell(c, row, e0);
}

// StringGrid8: the total TFR of the loaded parities, one column per year, after parity
// `loaded` was loaded. A later parity's row may not hold the new years yet (the grid rebuild
// loads the parities in turn): its columns get their total when that parity loads.
void TSingle_Region_frm::total_tfr_after_load(int years, int loaded)
{
    ProjectionWorkspace& ws = projection_workspace();
    StringGrid* g8 = ui_->StringGrid8;
    g8->set_cell(0, 1, QStringLiteral("总和生育率"));
    g8->set_col_count(checked_add(years, 1));
    year_headers(g8, years);
    for (int c = 1; c <= years; ++c) {
        real sum = 0;
        bool complete = true;
        // At least one parity is summed even while parity_count is still 0.
        for (int k = 1; k <= std::max(ws.parity_count, 1) && complete; ++k) {
            try {
                // number throws GridCellError for a cell that does not hold a number.
                sum = checked_add(sum, ui_->StringGrid1->model().number(c, k));
            } catch (const GridCellError&) {
                // A failure in a parity already loaded is a real input error and goes to the
                // caller; only a later parity not laid out yet leaves the column empty.
                if (k <= loaded) throw;
                complete = false;
            }
        }
        if (!complete) {
            g8->set_cell(c, 1, QString());
            continue;
        }
        // The workspace keeps the sum of the last complete column.
        ws.tfr_value = to_double(sum);
        g8->set_cell(c, 1, q(format_pattern(sum, "#####.########")));
    }
}

void TSingle_Region_frm::fertility_loader(QComboBox* box, int k)
{
    if (box->currentText().isEmpty()) return;
    ProjectionWorkspace& ws = projection_workspace();
    const int years = checked_sub(end_year(), base_year());
    // The chosen column is stored first; derive_fertility then works on it for parity k.
    store_fertility(ws, projection_field_column(box->currentText()), years);
    mark_column(ws.grid_mark_fertility, ws.grid_mark_fertility_col, box->currentIndex(), box, green);
    derive_fertility(ws, k);
    // The returned part outside the childbearing ages decides, below, whether the user is told.
    const real outside = spread_pattern_over_childbearing_ages(ws);
    // Taken before total_tfr_after_load overwrites tfr_value, so the message reports the table's
    // own value.
    const double table_tfr = ws.tfr_value;
    // A parity loaded again keeps the later parities its lists still show.
    ws.parity_count = parities_in_use(k);

    static const char* labels[] = {"1孩总和生育率", "2孩总和生育率", ">=3孩总和生育率"};
    StringGrid* g1 = ui_->StringGrid1;
    g1->set_cell(0, k, QString::fromUtf8(labels[k - 1]));
    g1->set_col_count(checked_add(years, 1));
    year_headers(g1, years);
    // Each year of row k starts at the base TFR of this parity.
    for (int c = 1; c <= years; ++c) g1->set_cell(c, k, q(ws.base_tfr_text));

    // Parity 1 fills StringGrid4, parity 2 StringGrid6 and parity 3 StringGrid7.
    StringGrid* p = k == 1 ? ui_->StringGrid4 : k == 2 ? ui_->StringGrid6 : ui_->StringGrid7;
    for (int r = 1; r <= 35; ++r) p->set_cell(0, r, QString::number(14 + r));
    p->set_col_count(checked_add(years, 1));
    year_headers(p, years);
    const QString sum = q(format_pattern(pattern_sum(ws), pattern_total));
    for (int c = 1; c <= years; ++c) {
        for (int i = 0; i < 35; ++i) {
            // Every year column gets the same age pattern, from the first column of fert_pattern;
            // zero is shown as "0.0".
            const double v = at(at(ws.fert_pattern, i), 0);
            p->set_cell(c, i + 1, v == 0 ? QStringLiteral("0.0") : q(format_pattern(v, "##.########")));
        }
        // Row 36 holds the pattern total, the same in every year.
        p->set_cell(c, 36, sum);
    }
    p->set_cell(0, 36, QStringLiteral("合计"));

    // Loading a parity enables the next parity's list, so the parities can only be loaded in
    // order.
    if (k == 1) ui_->ComboBox10->setEnabled(true);
    if (k == 2) ui_->ComboBox11->setEnabled(true);

    // With one parity the total is that parity's base TFR; with more, the columns are summed from
    // StringGrid1.
    if (ws.parity_count == 1) {
        StringGrid* g8 = ui_->StringGrid8;
        g8->set_cell(0, 1, QStringLiteral("总和生育率"));
        g8->set_col_count(checked_add(years, 1));
        year_headers(g8, years);
        for (int c = 1; c <= years; ++c) g8->set_cell(c, 1, q(ws.base_tfr_text));
    } else {
        total_tfr_after_load(years, k);
    }
    // Any nonzero part outside the ages is reported with the list's field name, the chosen field,
    // that part and the table's TFR.
    if (outside != 0)
        ui::inform(this, fertility_outside_message(fields_->name(box), box->currentText(), to_double(outside), table_tfr));
}

// Each change goes through fields_->load, which runs the bound loader and keeps the loaded state.
void TSingle_Region_frm::ComboBox2Change() { fields_->load(ui_->ComboBox2); }
void TSingle_Region_frm::ComboBox3Change() { fields_->load(ui_->ComboBox3); }
void TSingle_Region_frm::ComboBox4Change() { fields_->load(ui_->ComboBox4); }
void TSingle_Region_frm::ComboBox5Change() { fields_->load(ui_->ComboBox5); }
void TSingle_Region_frm::ComboBox6Change() { fields_->load(ui_->ComboBox6); }
void TSingle_Region_frm::ComboBox10Change() { fields_->load(ui_->ComboBox10); }
void TSingle_Region_frm::ComboBox11Change() { fields_->load(ui_->ComboBox11); }

// Both year spins hand their changes to YearSpan, which decides when the grids are rebuilt.
void TSingle_Region_frm::SpinEdit10Change() { years_->changed(); }
void TSingle_Region_frm::SpinEdit11Change() { years_->changed(); }

// The grids for new years, as the menu command lays them out, with the floating option's values
// and what the loaders put in; the cells typed before are kept afterwards.
void TSingle_Region_frm::lay_out_years(int years)
{
    ProjectionWorkspace& ws = projection_workspace();
    // Set before anything else: the floating-population options and the interpolation boxes read
    // this count.
    ws.proj_year_count = years;
    lay_out_grids(years);
    // Every year column first gets the floating option's values; the male population loader below
    // then refills only columns that are new to it.
    fill_floating(1);
    // An input error of one loader is reported and the re-lay goes on with the next.
    ComboBox2Change();
    ComboBox3Change();
    ComboBox6Change();
    ComboBox4Change();
    ComboBox5Change();
    ComboBox10Change();
    ComboBox11Change();
}

void TSingle_Region_frm::after_years()
{
    // Once every loader has run, each total column is rebuilt from the final StringGrid1.
    for (int c = 1; c < ui_->StringGrid8->col_count(); ++c) total_tfr_column(c);
    reset_boxes();
}

// StringGrid8's column c: the sum of the loaded parities' TFR in StringGrid1 (empty while one is
// not a number); nothing before a fertility field is loaded.
void TSingle_Region_frm::total_tfr_column(int c)
{
    const int parities = projection_workspace().parity_count;
    // Column 0 holds labels, and with no parity loaded there is nothing to sum.
    if (parities < 1 || c < 1) return;
    real sum = 0;
    try {
        // With two parities holding "1.2" and "0.5", the column total is 1.7.
        for (int k = 1; k <= parities; ++k) sum = checked_add(sum, parse_float(ui_->StringGrid1->cell(c, k).toStdString()));
    } catch (const Error&) {  // a cell that is not a number
        ui_->StringGrid8->set_cell(c, 1, QString());
        return;
    }
    ui_->StringGrid8->set_cell(c, 1, q(format_pattern(sum, "#####.########")));
}

// Every interpolation box back to the whole span: start B + 1, end E.
void TSingle_Region_frm::reset_boxes()
{
    reset_interpolation_boxes({ui_->SpinEdit1, ui_->SpinEdit2, ui_->SpinEdit4, ui_->SpinEdit6, ui_->SpinEdit8,
                               ui_->SpinEdit13, ui_->SpinEdit15},
                              {ui_->SpinEdit3, ui_->SpinEdit5, ui_->SpinEdit7, ui_->SpinEdit9, ui_->SpinEdit12},
                              {ui_->SpinEdit14, ui_->SpinEdit16}, base_year(), end_year());
}

void TSingle_Region_frm::PageControl1Change()
{
    // The boxes are reset only when relay reports that the grids were laid out again.
    if (years_->relay(false)) reset_boxes();
}

// The floating-population grid from column `from` on: the values of the option chosen.
void TSingle_Region_frm::fill_floating(int from)
{
    // With floating population the three rows get 10000, 0.012 and 0.003; without it every row is
    // "0.0".
    const bool with = projection_workspace().with_floating_pop == 1;
    const QString values[] = {with ? QStringLiteral("10000") : QStringLiteral("0.0"),
                              with ? QStringLiteral("0.012") : QStringLiteral("0.0"),
                              with ? QStringLiteral("0.003") : QStringLiteral("0.0")};
    StringGrid* g5 = ui_->StringGrid5;
    for (int c = from; c < g5->col_count(); ++c)
        for (int r = 1; r <= 3; ++r) g5->set_cell(c, r, values[r - 1]);
}

void TSingle_Region_frm::RadioButton16Click()
{
    ProjectionWorkspace& ws = projection_workspace();
    // Choosing no floating population resizes the grid to the projection years and zeroes every
    // cell, typed values included.
    ws.with_floating_pop = 0;
    StringGrid* g5 = ui_->StringGrid5;
    const int years = ws.proj_year_count;
    g5->set_col_count(checked_add(years, 1));
    year_headers(g5, years);
    for (int c = 1; c <= years; ++c)
        for (int r = 1; r <= 3; ++r) g5->set_cell(c, r, QStringLiteral("0.0"));
}

void TSingle_Region_frm::RadioButton20Click()
{
    ProjectionWorkspace& ws = projection_workspace();
    // Unlike the other option, the grid is not resized: only columns 1 to proj_year_count are
    // written.
    ws.with_floating_pop = 1;
    StringGrid* g5 = ui_->StringGrid5;
    const int years = ws.proj_year_count;
    for (int c = 1; c <= years; ++c) {
        g5->set_cell(c, 1, QStringLiteral("10000"));
        g5->set_cell(c, 2, QStringLiteral("0.012"));
        g5->set_cell(c, 3, QStringLiteral("0.003"));
    }
}

void TSingle_Region_frm::RadioButton7Click()
{
    // The lx lists are only used with the survivorship option, which RadioButton6 selects for the
    // run.
    ui_->ComboBox8->setEnabled(false);
    ui_->ComboBox9->setEnabled(false);
    // The two buttons are kept exclusive by hand, each unchecking the other.
    ui_->RadioButton6->setChecked(false);
}

void TSingle_Region_frm::RadioButton6Click()
{
    ui_->ComboBox8->setEnabled(true);
    ui_->ComboBox9->setEnabled(true);
    ui_->RadioButton7->setChecked(false);
}

// Each grid keeps its own current cell, which its box, 读入 and 保存 act on.
void TSingle_Region_frm::StringGrid1SelectCell(int col, int row) { ui_->StringGrid1->select(col, row); }
void TSingle_Region_frm::StringGrid3SelectCell(int col, int row) { ui_->StringGrid3->select(col, row); }
void TSingle_Region_frm::StringGrid5SelectCell(int col, int row) { ui_->StringGrid5->select(col, row); }
void TSingle_Region_frm::StringGrid4SelectCell(int col, int row) { ui_->StringGrid4->select(col, row); }
void TSingle_Region_frm::StringGrid6SelectCell(int col, int row) { ui_->StringGrid6->select(col, row); }
void TSingle_Region_frm::StringGrid7SelectCell(int col, int row) { ui_->StringGrid7->select(col, row); }

void TSingle_Region_frm::interpolate_row_box(int grid_no, int row, int box)
{
    struct Box {
        QSpinBox *start, *end;
        QRadioButton *copy, *linear, *expo;
    };
    // Box 0 serves StringGrid1, 1 StringGrid2, 2 StringGrid3 and 3 StringGrid5, as the Button
    // handlers pass them; the index is not checked.
    const Box boxes[] = {
        {ui_->SpinEdit2, ui_->SpinEdit3, ui_->RadioButton1, ui_->RadioButton9, ui_->RadioButton10},
        {ui_->SpinEdit4, ui_->SpinEdit5, ui_->RadioButton4, ui_->RadioButton2, ui_->RadioButton3},
        {ui_->SpinEdit6, ui_->SpinEdit7, ui_->RadioButton14, ui_->RadioButton5, ui_->RadioButton13},
        {ui_->SpinEdit1, ui_->SpinEdit12, ui_->RadioButton19, ui_->RadioButton17, ui_->RadioButton18},
    };
    const Box& b = boxes[box];
    StringGrid* g = grid(grid_no);
    try {
        // Writes the model directly between the box's start and end years; the three radio buttons
        // choose copy, linear or exponential filling.
        interpolate_grid_row(g->model(), row, b.start->value(), b.end->value(), base_year(),
                             projection_workspace().proj_year_count, interpolation_mode(b.copy, b.linear, b.expo));
    } catch (...) {
        // The view is refreshed before the error goes on to ui::informing, so it shows what was
        // written.
        g->refresh();  // cells written before a failure stay
        throw;
    }
    g->refresh();
}

void TSingle_Region_frm::interpolate_pattern_box(int grid_no, int box)
{
    struct Box {
        QSpinBox *start, *end;
        QRadioButton *copy, *linear, *expo;
    };
    // Box 0 serves StringGrid4, 1 StringGrid6 and 2 StringGrid7; all age rows of the pattern are
    // filled at once.
    const Box boxes[] = {
        {ui_->SpinEdit8, ui_->SpinEdit9, ui_->RadioButton15, ui_->RadioButton8, ui_->RadioButton12},
        {ui_->SpinEdit13, ui_->SpinEdit14, ui_->RadioButton23, ui_->RadioButton21, ui_->RadioButton22},
        {ui_->SpinEdit15, ui_->SpinEdit16, ui_->RadioButton26, ui_->RadioButton24, ui_->RadioButton25},
    };
    const Box& b = boxes[box];
    StringGrid* g = grid(grid_no);
    try {
        interpolate_pattern_rows(g->model(), b.start->value(), b.end->value(), base_year(),
                                 projection_workspace().proj_year_count, interpolation_mode(b.copy, b.linear, b.expo));
    } catch (...) {
        g->refresh();
        throw;
    }
    g->refresh();
}

void TSingle_Region_frm::Button1Click()
{
    ui::informing(this, [&] {
        ProjectionWorkspace& ws = projection_workspace();
        interpolate_row_box(1, ui_->StringGrid1->acting_row(), 0);
        // After interpolating a TFR row, StringGrid8's totals are recomputed on the models, so the
        // view needs its own refresh.
        relay_total_tfr(ws, ui_->StringGrid1->model(), ui_->StringGrid8->model(), base_year());
        ui_->StringGrid8->refresh();
    });
}
// The sex-ratio grid has a single row, so row 1 is always used.
void TSingle_Region_frm::Button2Click() { ui::informing(this, [&] { interpolate_row_box(2, 1, 1); }); }
void TSingle_Region_frm::Button3Click()
{
    ui::informing(this, [&] { interpolate_row_box(3, ui_->StringGrid3->acting_row(), 2); });
}
void TSingle_Region_frm::Button5Click()
{
    ui::informing(this, [&] { interpolate_row_box(5, ui_->StringGrid5->acting_row(), 3); });
}
void TSingle_Region_frm::Button4Click() { ui::informing(this, [&] { interpolate_pattern_box(4, 0); }); }
void TSingle_Region_frm::Button6Click() { ui::informing(this, [&] { interpolate_pattern_box(6, 1); }); }
void TSingle_Region_frm::Button7Click() { ui::informing(this, [&] { interpolate_pattern_box(7, 2); }); }

void TSingle_Region_frm::read_pattern(int grid_no)
{
    // A cancelled dialog or an empty file name reads nothing.
    if (!ui::services().open_dialog(this, OpenDialog1) || OpenDialog1.file_name.isEmpty()) return;
    StringGrid* g = grid(grid_no);
    const int col = g->acting_col();
    try {
        read_pattern_into_grid(g->model(), col, OpenDialog1.native_file_name());
    } catch (...) {
        // The total is rewritten even on failure, so it matches the cells read before it.
        write_pattern_total(g, col, 35, pattern_total);
        g->refresh();  // the cells read before a failure stay
        throw;
    }
    write_pattern_total(g, col, 35, pattern_total);
    g->refresh();
}

void TSingle_Region_frm::save_pattern(int grid_no)
{
    if (!ui::services().save_dialog(this, SaveDialog1) || SaveDialog1.file_name.isEmpty()) return;
    // Writes the acting column of the pattern grid; a cancelled dialog writes nothing.
    write_pattern_from_grid(grid(grid_no)->model(), grid(grid_no)->acting_col(), SaveDialog1.native_file_name());
}

void TSingle_Region_frm::Button8Click() { read_pattern(4); }
void TSingle_Region_frm::Button9Click() { save_pattern(4); }
void TSingle_Region_frm::Button10Click() { read_pattern(6); }
void TSingle_Region_frm::Button11Click() { save_pattern(6); }
void TSingle_Region_frm::Button12Click() { read_pattern(7); }
void TSingle_Region_frm::Button13Click() { save_pattern(7); }

void TSingle_Region_frm::BitBtn2Click()
{
    // Pending year changes are laid out first; when relay returns false the run does not start.
    if (!years_->relay()) return;
    ProjectionWorkspace& ws = projection_workspace();
    // The run uses what the lists show: each list with a field must have loaded it, and the
    // parities are those whose lists are loaded.
    const bool lists_loaded = ui::informing(this, [&] {
        // A run set up by the wizard skips the list checks and keeps its parity count.
        if (!ws.from_wizard) {
            fields_->require_loaded({ui_->ComboBox2, ui_->ComboBox3, ui_->ComboBox4, ui_->ComboBox5, ui_->ComboBox6,
                                     ui_->ComboBox10, ui_->ComboBox11});
            // A third-parity field needs the second-parity list loaded as well.
            if (!ui_->ComboBox11->currentText().isEmpty()) fields_->require_loaded({ui_->ComboBox10}, false);
            // The run's parities are the loaded ones, recounted with no list loading.
            ws.parity_count = parities_in_use(0);
        }
        if (ui_->RadioButton6->isChecked()) fields_->require_loaded({ui_->ComboBox8, ui_->ComboBox9}, false);
    });
    // ui::informing returns false when a check failed and was reported.
    if (!lists_loaded) return;
    RunInputs in;
    in.field_texts = {ui_->ComboBox2->currentText().toStdString(), ui_->ComboBox3->currentText().toStdString(),
                      ui_->ComboBox4->currentText().toStdString(), ui_->ComboBox5->currentText().toStdString(),
                      ui_->ComboBox6->currentText().toStdString()};
    in.tfr_grid = ui_->StringGrid1->model();
    in.e0_grid = ui_->StringGrid3->model();
    in.srb_grid = ui_->StringGrid2->model();
    in.pattern_grids = {ui_->StringGrid4->model(), ui_->StringGrid6->model(), ui_->StringGrid7->model()};
    in.floating_grid = ui_->StringGrid5->model();
    in.urban_share_text = ui_->Edit1->text().toStdString();
    in.floating_pop_text = ui_->Edit2->text().toStdString();
    in.mortality = ui_->RadioButton6->isChecked() ? MortalityOption::survivorship : MortalityOption::life_expectancy;
    in.lx_field_male = ui_->ComboBox8->currentText().toStdString();
    in.lx_field_female = ui_->ComboBox9->currentText().toStdString();
    // The survivorship curves are read from the current table, a whole column at a time.
    auto columns = std::make_shared<std::map<std::string, std::vector<double>>>();
    in.read_field = [columns](int age, const std::string& name) {
        auto it = columns->find(name);
        if (it == columns->end()) it = columns->emplace(name, main_table_column(QString::fromStdString(name))).first;
        return at(it->second, age);
    };
    // Set only when run_projection returns; a failure is reported and the form stays open.
    bool ran = false;
    ui::informing(this, [&] {
        run_projection(ws, in);
        ran = true;
    });
    if (!ran) return;
    // The form closes (it stays alive: the viewer reads its years) and the viewer takes over.
    done(QDialog::Accepted);
    // The viewer has no parent and is shown modally once the form has closed.
    auto* viewer = ui::new_window(nullptr, pop_result_Form1);
    ui::show_modal(*viewer);
}

void TSingle_Region_frm::BitBtn1Click()
{
    // Cancelling, or closing the window, first takes every field colour off the main grid.
    reset_main_grid_colours();
    done(QDialog::Rejected);
}

}  // namespace vantelo
