/*
 * A dialog for building a population pyramid from two numeric fields of the main table. The caller
 * fills the list with field names. Two buttons copy the chosen numeric field into the male box
 * (Edit2) or the female box (Edit3), and Edit1 holds the chart title. The draw button reads both
 * fields from every record, turns them into shares with pyramid_shares, and shows them in a new
 * flat TGraph window as one age group per record. The global Age_stru_frm points at the live
 * dialog while one exists.
 */
#include "charts/Age_stru_frm1.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "charts/Graph_1.h"
#include "charts/chart_definition_dialog.h"
#include "charts/chart_settings.h"
#include "charts/engine/pyramid_shares.h"
#include "charts/pyramid_series.h"
#include "platform/chart/chart.h"
#include "platform/db/dataset.h"
#include "platform/ui/field_list.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"
#include "shell/main_table.h"
#include "ui_Age_stru_frm1.h"

namespace vantelo::charts {

using ui::connect_guarded;

// Cleared by the destructor only while it still points at the instance being destroyed, so a newer
// dialog stored here is not lost.
TAge_stru_frm* Age_stru_frm = nullptr;

TAge_stru_frm::TAge_stru_frm(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TAge_stru_frm>())
{
    ui_->setupUi(this);
    Edit1 = ui_->Edit1;
    ListBox1 = ui_->ListBox1;
    Button4 = ui_->Button4;
    Edit2 = ui_->Edit2;
    Button5 = ui_->Button5;
    Edit3 = ui_->Edit3;
    BitBtn1 = ui_->BitBtn1;
    BitBtn2 = ui_->BitBtn2;
    // With autoDefault off, pressing Enter in a box does not press a button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    connect_guarded(Button4, &QPushButton::clicked, this, &TAge_stru_frm::Button4Click);
    connect_guarded(Button5, &QPushButton::clicked, this, &TAge_stru_frm::Button5Click);
    connect_guarded(BitBtn2, &QPushButton::clicked, this, &TAge_stru_frm::BitBtn2Click);
    connect_guarded(BitBtn1, &QPushButton::clicked, this, &TAge_stru_frm::BitBtn1Click);
    ui::centre_on_screen(this);
}

TAge_stru_frm::~TAge_stru_frm()
{
    if (Age_stru_frm == this) Age_stru_frm = nullptr;
}

void TAge_stru_frm::fill_fields(const QStringList& names) { ListBox1->addItems(names); }

// Copies the list's chosen field name into box. The name is taken only if the main table has a
// numeric field by that name. If nothing is chosen, box keeps its text.
void TAge_stru_frm::copy_numeric_item(QLineEdit* box)
{
    // Other field types are ignored without a message.
    const auto name = ui::chosen_field(this, ListBox1);
    if (name && is_numeric_field(shell::main_table(), *name)) box->setText(*name);
}

void TAge_stru_frm::Button4Click() { copy_numeric_item(Edit2); }
void TAge_stru_frm::Button5Click() { copy_numeric_item(Edit3); }

namespace {

// The two fields record by record through the table, each read strictly as a real: an empty
// field or a text that is not a number is a conversion error, before any window is made. The
// grid is told only where the cursor ends.
void read_pyramid_fields(db::Dataset& t, const std::string& male_field, const std::string& female_field,
                         std::vector<double>& male, std::vector<double>& female)
{
    const int n = t.record_count();
    // The vectors are sized to the record count, so record i becomes age group i, and an empty
    // table gives empty vectors.
    male.assign(static_cast<std::size_t>(n), 0);
    female.assign(static_cast<std::size_t>(n), 0);
    db::ControlsDisabled quiet(t);
    // Starting from the first record keeps index i matched to record i. Without this, reading
    // would start wherever the cursor happens to be and would run past the end.
    t.first();
    for (int i = 0; i < n; ++i) {
        at(male, i) = t.field_by_name(male_field).as_real_strict();
        at(female, i) = t.field_by_name(female_field).as_real_strict();
        t.next();
    }
}

}  // namespace

void TAge_stru_frm::BitBtn2Click()
{
    db::Dataset& t = shell::main_table();
    // Each record is one age group, so n is the number of ages the pyramid gets.
    const int n = t.record_count();
    std::vector<double> male, female;
    read_pyramid_fields(t, Edit2->text().toStdString(), Edit3->text().toStdString(), male, female);
    // The shares are worked out before the window exists, so a conversion error above leaves no
    // half-built chart behind.
    const PyramidShares shares = pyramid_shares(male, female);

    // The window is stored in the global Graph, which the TGraph constructor sets.
    TGraph* g = ui::new_window(this, Graph);
    chart::Chart& c = g->chart();
    // TGraph is built with a 3-D view. A pyramid is drawn flat.
    c.set_view3d(false);
    apply_title_font(c);
    c.set_title_text(Edit1->text());
    const PyramidSeries s = add_pyramid_series(c);
    s.male.set_title(Edit2->text());
    s.female.set_title(Edit3->text());
    // Age i reads element i of each share vector. Ages run 0..n-1, the same as the records.
    add_pyramid_ages(s, n, [&](int i) { return at(shares.male, i); }, [&](int i) { return at(shares.female, i); });
    ui::show_modal(*g);
}

// Closes the dialog without drawing anything.
void TAge_stru_frm::BitBtn1Click() { reject(); }

}  // namespace vantelo::charts
