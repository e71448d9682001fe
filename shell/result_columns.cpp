/*
 * Writes result arrays into a table as new Float columns and reports them. Callers check the names
 * first, then add the columns, then report them. The main-table overloads go through main_table()
 * and main_query() and keep table_open in step with whether the table ended up open.
 */
#include "shell/result_columns.h"

#include "platform/core/checked.h"
#include "platform/core/errors.h"
#include "platform/core/numtext.h"
#include "platform/db/dataset.h"
#include "platform/ui/services.h"
#include "shell/app_state.h"
#include "shell/main_table.h"

namespace vantelo::shell {
namespace {

// A table that is already active is left as it is; a closed one is always reopened for writing,
// whatever read-only flag it had.
void reopen(db::Dataset& table)
{
    if (table.active()) return;
    table.set_read_only(false);
    table.open();
}

}  // namespace

std::string add_column_statement(const db::Dataset& table, const QString& name)
{
    return "alter table \"" + table.table_name() + "\" Add " + name.toStdString() + " Float";
}

QString existing_column_message(const QString& name) { return name + QStringLiteral("变量已存在，请输入新的变量名."); }

bool check_new_column_names(QWidget* parent, const db::Dataset& table, const QStringList& names)
{
    // With no table open there are no fields to clash with, so every name passes.
    if (!table.active()) return true;
    for (const std::string& field : table.field_names()) {
        for (const QString& name : names) {
            if (name.toStdString() == field) {
                ui::services().information(parent, existing_column_message(name));
                return false;
            }
        }
    }
    return true;
}

bool check_new_column_names(QWidget* parent, const QStringList& names)
{
    return check_new_column_names(parent, main_table(), names);
}

QString no_column_added_message(const QString& reason)
{
    return QStringLiteral("新变量未能写入表中: ") + reason + QLatin1Char('\n') + QString::fromUtf8(no_column_added_text);
}

void add_result_columns(db::Dataset& table, db::Query& query, const std::vector<ResultColumn>& columns)
{
    std::vector<std::string> statements;
    std::vector<std::vector<db::Value>> values;
    db::TableData as_read;
    try {
        reopen(table);
        const size_t n = static_cast<size_t>(table.record_count());
        for (const ResultColumn& c : columns) {
            // Only the first n values of a column are used: with 3 records and 5 values, values[3]
            // and values[4] are ignored.
            if (c.values.size() < n) throw RangeError();
            statements.push_back(add_column_statement(table, c.name));
            std::vector<db::Value>& v = values.emplace_back();
            v.reserve(n);
            for (size_t i = 0; i < n; ++i) v.emplace_back(to_double(round_half_even(c.values[i])));
        }
        // The image is taken while the table is still open, so the rewrite can refuse a file that
        // changed after this read.
        as_read = table.image();
        table.close();
        query.exec_add_fields(statements, values, &as_read);
    } catch (const std::exception& e) {
        // Nothing was written: the table is shown as it is; one that will not reopen stays closed.
        try {
            // A failed reopen is swallowed here so that the caller sees the original error,
            // wrapped in the no-column message.
            reopen(table);
        } catch (...) {
        }
        throw EngineError(no_column_added_message(QString::fromUtf8(e.what())).toStdString());
    }
    // Written record by record, the values would leave the cursor on the last record; the grid
    // is told once, of the reopened table with its cursor there.
    db::ControlsDisabled quiet(table);
    // Unlike the reopen inside the catch, this one is outside any try, so its error reaches the
    // caller unwrapped.
    reopen(table);
    table.last();
}

void add_result_columns(const std::vector<ResultColumn>& columns)
{
    db::Dataset& table = main_table();
    try {
        add_result_columns(table, main_query(), columns);
    } catch (...) {
        // table_open is cleared only when the failure left the table closed.
        if (!table.active()) table_open = 0;
        throw;
    }
}

void report_added_columns(QWidget* parent, const QStringList& names)
{
    // With no names there is nothing to show, so no message box appears.
    if (names.isEmpty()) return;
    show_main_grid_column(names.front());
    ui::services().information(parent, QString::fromUtf8(columns_added_text) + names.join(QStringLiteral(", ")) + '.');
}

}  // namespace vantelo::shell
