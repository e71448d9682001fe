/*
 * Binds the field lists of the projection forms to their loaders and tracks, for each list,
 * whether its field is loaded. bind() stores an Entry and routes a chosen entry or a finished edit
 * to load(). load() matches the text to an exact entry, runs the loader and records success only
 * after the loader returns; every failure goes through fail(), which clears the loaded state and
 * the list's colour mark. require_loaded() checks a set of lists before a run. The free functions
 * read a table column, refusing tables with too few ages, and build the fertility message.
 */
#include "projection/field_binding.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/core/input_message.h"
#include "platform/core/numtext.h"
#include "platform/db/dataset.h"
#include "platform/ui/guard.h"
#include "platform/ui/inform.h"
#include "projection/projection_links.h"

namespace vantelo {

namespace {

// The fewest ages a projection's life tables take: their separation factors run to age 70.
constexpr int min_projection_ages = 71;

}  // namespace

FieldBinding::FieldBinding(QWidget* form) : QObject(form), form_(form) {}

void FieldBinding::bind(QComboBox* box, const QString& name, std::function<void()> loader,
                        std::function<void()> clear_mark)
{
    entries_.push_back({box, name, std::move(loader), std::move(clear_mark), {}, {}, false});
    // An entry chosen is loaded again even when it is the one loaded before; a typed name once
    // its editing finishes, unless that text was the last one tried (a message box taking the
    // focus finishes the editing too).
    connect(box, &QComboBox::activated, this, [this, box](int) { load(box); });
    // lineEdit() is null for a list that is not editable, so only editable lists get the
    // typed-name path.
    if (QLineEdit* edit = box->lineEdit())
        connect(edit, &QLineEdit::editingFinished, this, [this, box] {
            if (box->currentText() != entry(box).attempted) load(box);
        });
}

// Linear search over the bound lists; a box never passed to bind() raises RangeError, so every
// other member needs bind() to have run first.
FieldBinding::Entry& FieldBinding::entry(const QComboBox* box)
{
    for (Entry& e : entries_)
        if (e.box == box) return e;
    throw RangeError();
}

const FieldBinding::Entry& FieldBinding::entry(const QComboBox* box) const
{
    for (const Entry& e : entries_)
        if (e.box == box) return e;
    throw RangeError();
}

// With ok false and loaded empty, loaded() stays false until a later load goes through. clear_mark
// runs through ui::guarded over the form.
void FieldBinding::fail(Entry& e)
{
    e.ok = false;
    e.loaded.clear();
    if (e.clear_mark) ui::guarded(form_, e.clear_mark);
}

void FieldBinding::load(QComboBox* box)
{
    Entry& e = entry(box);
    const QString text = box->currentText();
    // Set before the empty check and before anything can fail, so the editingFinished handler
    // skips this same text whether the load went through or failed.
    e.attempted = text;
    if (text.isEmpty()) return;
    try {
        // Exact, case-sensitive match: typing "age" does not pick an entry named "Age".
        const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0)
            throw InputMessage(QStringLiteral("“%1”中的“%2”不是当前表的字段，请从列表中选择一个字段。")
                                   .arg(e.name, text)
                                   .toStdString());
        // All of the box's signals are blocked while the entry is set, so setting it here does not
        // fire its change handlers a second time.
        if (box->currentIndex() != index) {
            QSignalBlocker block(box);
            box->setCurrentIndex(index);
        }
        if (e.load) e.load();
        // Reached only when the loader returned, so a loader that raises leaves the state fail()
        // cleared.
        e.ok = true;
        e.loaded = text;
    } catch (const InputMessage& m) {
        // An InputMessage is shown as information and anything else through the default error
        // report; neither escapes, so load() never raises.
        fail(e);
        ui::inform(form_, QString::fromUtf8(m.what()));
    } catch (...) {
        fail(e);
        ui::report_current_exception(form_);
    }
}

bool FieldBinding::loaded(const QComboBox* box) const
{
    const Entry& e = entry(box);
    // Example: "B" loads, then the user types "C" without finishing the edit; currentText "C"
    // differs from loaded "B", so the list does not count as loaded.
    return e.ok && !e.loaded.isEmpty() && box->currentText() == e.loaded;
}

QString FieldBinding::not_loaded_message(const QString& list_name, const QString& text)
{
    if (text.isEmpty()) return QStringLiteral("“%1”没有选定字段，请从列表中选择一个字段。").arg(list_name);
    return QStringLiteral("“%1”的字段“%2”没有读入，请重新选择该字段。").arg(list_name, text);
}

void FieldBinding::require_loaded(const std::vector<QComboBox*>& boxes, bool empty_passes)
{
    for (QComboBox* box : boxes) {
        if (empty_passes && box->currentText().isEmpty()) continue;
        if (loaded(box)) continue;
        Entry& e = entry(box);
        // The list is marked failed and its colour cleared before the message is raised, so a
        // later check also sees it as not loaded.
        fail(e);
        throw InputMessage(not_loaded_message(e.name, box->currentText()).toStdString());
    }
}

std::vector<double> projection_field_column(const QString& field_name)
{
    const int records = shell::main_table().record_count();
    // Example: a table of 70 records (ages 0 to 69) is refused; 71 records pass.
    if (records < min_projection_ages)
        throw InputMessage(QStringLiteral("当前表只有%1条记录，人口预测需要每岁一条记录、至少%2个年龄组（0至%3岁）。")
                               .arg(records)
                               .arg(min_projection_ages)
                               .arg(min_projection_ages - 1)
                               .toStdString());
    return projection::main_table_column(field_name);
}

QString fertility_outside_message(const QString& list_name, const QString& field, double outside, double tfr)
{
    const QString part = QString::fromStdString(format_general(outside));
    const QString total = QString::fromStdString(format_general(tfr));
    return QStringLiteral("“%1”的字段“%2”在15至49岁以外有生育率（合计%3，总和生育率为%4）。"
                          "预测只计算15至49岁妇女的生育：生育模式已按15至49岁的生育率重新分布，合计为1，"
                          "总和生育率仍为%4。")
        .arg(list_name, field, part, total);
}

}  // namespace vantelo
