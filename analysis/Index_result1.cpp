/*
 * Shows an IndexReport in a modal dialog and lets the user save its lines as a text file.
 * show_index_result gets the window from ui::new_window through Index_Result_frm, fills it with
 * show_report and runs it modally. The destructor clears that pointer only while it still names
 * this window, so a newer window stays registered.
 */
#include "analysis/Index_result1.h"

#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/services.h"
#include "platform/ui/windows.h"
#include "projection/engine/text_numbers.h"
#include "ui_Index_result1.h"

namespace vantelo {

// Passed to ui::new_window by show_index_result; the destructor resets it to null.
TIndex_Result_frm* Index_Result_frm = nullptr;

TIndex_Result_frm::TIndex_Result_frm(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TIndex_Result_frm>())
{
    ui_->setupUi(this);
    ui::connect_guarded(ui_->BitBtn1, &QPushButton::clicked, this, &TIndex_Result_frm::BitBtn1Click);
    ui::connect_guarded(ui_->BitBtn2, &QPushButton::clicked, this, &TIndex_Result_frm::BitBtn2Click);
    SaveDialog1.filter = QStringLiteral("文本文件|*.txt|所有文件|*");
    SaveDialog1.default_ext = QStringLiteral("txt");
}

TIndex_Result_frm::~TIndex_Result_frm()
{
    if (Index_Result_frm == this) Index_Result_frm = nullptr;
}

void TIndex_Result_frm::show_report(const analysis::IndexReport& report)
{
    // Items are appended and the list is never cleared first, so a window filled twice lists both
    // reports.
    for (const auto& line : report.lines) ui_->ListBox1->addItem(QString::fromStdString(line));
    ui_->Edit1->setText(QString::fromStdString(report.good));
    ui_->Edit2->setText(QString::fromStdString(report.acceptable));
    ui_->Edit3->setText(QString::fromStdString(report.not_acceptable));
}

void TIndex_Result_frm::BitBtn1Click()
{
    // A cancelled dialog or an empty file name ends here with nothing written.
    if (!ui::services().save_dialog(this, SaveDialog1) || SaveDialog1.file_name.isEmpty()) return;
    std::vector<std::string> lines;
    // The lines are read back from ListBox1, not from a report, so the file holds exactly what the
    // list shows.
    for (int i = 0; i < ui_->ListBox1->count(); ++i) lines.push_back(ui_->ListBox1->item(i)->text().toStdString());
    projection::write_text_lines(SaveDialog1.native_file_name(), lines);
}

void TIndex_Result_frm::BitBtn2Click() { done(QDialog::Rejected); }

void show_index_result(const analysis::IndexReport& report)
{
    TIndex_Result_frm* w = ui::new_window(nullptr, Index_Result_frm);
    w->show_report(report);
    ui::show_modal(*w);
}

}  // namespace vantelo
