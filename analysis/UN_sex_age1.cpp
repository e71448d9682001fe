/*
 * Lets the user name the male and female population fields of the main table and shows their
 * United Nations age-sex accuracy index in the index result window. Button1 and Button2 copy the
 * field chosen in ListBox2 into Edit1 or Edit2. BitBtn2Click checks both boxes, reads both columns
 * and passes them to un_age_sex_report.
 */
#include "analysis/UN_sex_age1.h"

#include <QListWidget>

#include "analysis/Index_result1.h"
#include "analysis/engine/age_indices.h"
#include "platform/core/input_message.h"
#include "platform/ui/field_list.h"
#include "platform/ui/guard.h"
#include "platform/ui/inform.h"
#include "shell/main_table.h"
#include "ui_UN_sex_age1.h"

namespace vantelo {

TUN_sex_age_frm* UN_sex_age_frm = nullptr;

TUN_sex_age_frm::TUN_sex_age_frm(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TUN_sex_age_frm>())
{
    ui_->setupUi(this);
    // The boxes start as a single space, which the trimmed checks below count as no field chosen.
    ui_->Edit1->setText(QStringLiteral(" "));
    ui_->Edit2->setText(QStringLiteral(" "));
    using F = TUN_sex_age_frm;
    ui::connect_guarded(ui_->Button1, &QPushButton::clicked, this, &F::Button1Click);
    ui::connect_guarded(ui_->Button2, &QPushButton::clicked, this, &F::Button2Click);
    ui::connect_guarded(ui_->BitBtn2, &QPushButton::clicked, this, &F::BitBtn2Click);
    ui::connect_guarded(ui_->BitBtn1, &QPushButton::clicked, this, &F::BitBtn1Click);
}

TUN_sex_age_frm::~TUN_sex_age_frm()
{
    if (UN_sex_age_frm == this) UN_sex_age_frm = nullptr;
}

void TUN_sex_age_frm::fill_field_list(const QStringList& fields)
{
    // Cleared first so a second fill does not list the names twice.
    ui_->ListBox2->clear();
    ui_->ListBox2->addItems(fields);
}

void TUN_sex_age_frm::copy_current_field(QLineEdit* edit)
{
    if (const auto field = ui::chosen_field(this, ui_->ListBox2)) edit->setText(*field);
}

void TUN_sex_age_frm::Button1Click() { copy_current_field(ui_->Edit1); }
void TUN_sex_age_frm::Button2Click() { copy_current_field(ui_->Edit2); }

void TUN_sex_age_frm::BitBtn2Click()
{
    ui::informing(this, [&] {
        // A box left at its blank start names no field: said before any field is read.
        if (ui_->Edit1->text().trimmed().isEmpty())
            throw InputMessage("没有选定男性人口变量.\n请在列表中点选男性人口的变量, 再按“男性”旁的“>>>”.");
        if (ui_->Edit2->text().trimmed().isEmpty())
            throw InputMessage("没有选定女性人口变量.\n请在列表中点选女性人口的变量, 再按“女性:”旁的“>>>”.");
        // Neither column is read until both names have passed their checks.
        const std::vector<double> male = shell::main_table_column(ui_->Edit1->text());
        const std::vector<double> female = shell::main_table_column(ui_->Edit2->text());
        // An error from the index is raised inside informing, so the result window opens only when
        // the index is computed.
        show_index_result(analysis::un_age_sex_report(male, female));
    });
}

// In this form BitBtn1 cancels and BitBtn2 computes, the reverse of the life-table form.
void TUN_sex_age_frm::BitBtn1Click() { done(QDialog::Rejected); }

}  // namespace vantelo
