/*
 * Dialog that changes the fields of the current table. On registration it fills the grid from the
 * main window's Table1 and keeps that structure as old_structure. Button5 compares the edited grid
 * with old_structure and asks before dropping fields that hold data. It then runs one statement
 * per added field and then one per dropped field. Both buttons reset structure_edit_mode before
 * closing.
 */
#include "shell/Table_Restructure.h"

#include <QPushButton>
#include <QStringList>

#include "platform/ui/guard.h"
#include "platform/ui/windows.h"
#include "shell/app_state.h"
#include "shell/launch.h"
#include "shell/main_table.h"
#include "shell/menu.h"
#include "shell/structure_grid.h"
#include "shell/structure_grid_view.h"
#include "ui_Table_Restructure.h"

namespace vantelo::shell {

QPointer<TTable_Restructure_Frm> Table_Restructure_Frm;
// Button5 fills these two lists with the applied changes, and they still hold those changes after
// the dialog closes.
std::vector<std::string> add_field_list;
std::vector<std::string> drop_field_list;

TTable_Restructure_Frm::TTable_Restructure_Frm(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TTable_Restructure_Frm>())
{
    ui_->setupUi(this);
    StringGrid1 = ui_->StringGrid1;
    Button5 = ui_->Button5;
    Button6 = ui_->Button6;
    for (QPushButton* b : {Button5, Button6}) b->setAutoDefault(false);

    // The grid starts read-only; pressing Down on the last row turns editing on to append a field,
    // and pressing Up there turns it off again.
    StringGrid1->set_editing(false);
    StringGrid1->on_mouse_down = [this](Qt::MouseButton b, QPoint p) { StringGrid1MouseDown(b, p); };
    StringGrid1->on_key_down = [this](int key) { StringGrid1KeyDown(key); };
    StringGrid1->on_key_press = [this](QChar c) { return StringGrid1KeyPress(c); };
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int, int, int, int) { ui::guarded(this, [this] { StringGrid1Click(); }); });
    ui::connect_guarded(Button5, &QPushButton::clicked, this, &TTable_Restructure_Frm::Button5Click);
    ui::connect_guarded(Button6, &QPushButton::clicked, this, &TTable_Restructure_Frm::Button6Click);
    ui::centre_on_screen(this);
}

TTable_Restructure_Frm::~TTable_Restructure_Frm() = default;

void TTable_Restructure_Frm::StringGrid1Click() { structure_grid_click(StringGrid1); }

void TTable_Restructure_Frm::StringGrid1MouseDown(Qt::MouseButton button, QPoint pos)
{
    structure_grid_mouse_down(this, StringGrid1, button, pos, false);
}

bool TTable_Restructure_Frm::StringGrid1KeyPress(QChar key) { return structure_grid_key_press(StringGrid1, key); }

void TTable_Restructure_Frm::StringGrid1KeyDown(int key)
{
    struct_grid_row = StringGrid1->currentRow();
    struct_grid_col = StringGrid1->currentColumn();
    const bool on_last_row = StringGrid1->currentRow() == StringGrid1->rowCount() - 1;
    if (key == Qt::Key_Delete) {
        // Delete never removes the last remaining row.
        if (StringGrid1->rowCount() > 1) {
            delete_structure_row(StringGrid1, StringGrid1->currentRow());
            renumber_structure_grid(StringGrid1);
        }
    } else if (key == Qt::Key_Down && on_last_row) {
        StringGrid1->set_editing(true);
        append_structure_row_if_complete(StringGrid1);
        renumber_structure_grid(StringGrid1);
    } else if (key == Qt::Key_Up && on_last_row) {
        StringGrid1->set_editing(false);
        remove_empty_last_structure_row(StringGrid1);
    }
}

void TTable_Restructure_Frm::run_on_current_table(const std::string& statement)
{
    db::Dataset& table = main_table();
    db::Query& query = main_query();
    // The table is closed while the statement runs and opened again afterwards, whether the
    // statement succeeds or fails.
    table.close();
    query.clear();
    query.add(statement);
    try {
        query.exec_sql();
    } catch (...) {
        // The table stays the current one: open again before the error is shown. Should it not
        // open, no table counts as open.
        try {
            table.open();
        } catch (...) {
            // If reopening fails as well, table_open is cleared, and the statement's own error is
            // the one rethrown.
            table_open = 0;
        }
        throw;
    }
    try {
        table.open();
    } catch (...) {
        // When the statement succeeds but the table will not reopen, table_open is also set to 0
        // and the open error propagates.
        table_open = 0;
        throw;
    }
}

namespace {
// Whether any record holds a value in the field called name.
bool field_holds_data(const db::Dataset& table, const std::string& name)
{
    const int col = table.find_field(name);
    if (col < 0) return false;
    // Stops at the first non-null value; a field that is not found counts as empty.
    for (int row = 0; row < table.record_count(); ++row)
        if (!db::is_null(table.value_at(row, col))) return true;
    return false;
}
}  // namespace

void TTable_Restructure_Frm::Button5Click()
{
    StringGrid1->commit_editor();
    // A "Char" width that is not a whole number raises here, before anything changes.
    new_structure = structure_from_grid(StringGrid1);
    StructureChanges changes = structure_changes(old_structure, new_structure);
    // Dropping a field loses what it holds: one question names every such field first.
    QStringList holding_data;
    // Only fields that are to be dropped and still hold data are named; dropping empty fields is
    // not asked about.
    for (const std::string& name : changes.drop_names)
        if (field_holds_data(main_table(), name)) holding_data << QString::fromStdString(name);
    // Declining returns before any statement runs, leaving the dialog open and the table
    // unchanged.
    if (!holding_data.isEmpty() &&
        !ui::services().question(this, QStringLiteral("确认后将删除字段 %1 及其中的全部数据, 删除后不能恢复. 继续吗?")
                                           .arg(holding_data.join(QStringLiteral("、")))))
        return;
    add_field_list = std::move(changes.add_items);
    drop_field_list = std::move(changes.drop_names);
    const std::string table = main_table().table_name();
    // Each statement reopens the table, so a failure part-way keeps the earlier changes, and the
    // exception leaves the dialog open.
    for (const std::string& item : add_field_list) run_on_current_table(alter_add_statement(table, item));
    for (const std::string& name : drop_field_list) run_on_current_table(alter_drop_statement(table, name));
    structure_edit_mode = 0;
    done(QDialog::Rejected);
}

void TTable_Restructure_Frm::Button6Click()
{
    structure_edit_mode = 0;
    done(QDialog::Rejected);
}

void register_table_restructure()
{
    register_window(QStringLiteral("Restructure1"), [](Tquilta& main) -> QWidget* {
        TTable_Restructure_Frm* w = new_window(&main, Table_Restructure_Frm);
        fill_structure_grid(w->StringGrid1, main.Table1);
        // old_field_count and old_structure come from the freshly filled grid, so Button5 compares
        // against the table as it was when the window opened.
        old_field_count = main.Table1.field_count();
        old_structure = structure_from_grid(w->StringGrid1);
        return w;
    });
}

}  // namespace vantelo::shell
