#pragma once
// The field lists of the projection forms and the field each one has loaded. A list counts only
// while its field is loaded: its last load went through and the list still shows the name that
// load read. Choosing an entry loads it; a typed name is loaded when its editing finishes (Enter,
// Tab, or the focus leaving the list). A name that is not one of the list's fields is refused
// with a message naming the list; a load that fails (the name refused, a text column, values out
// of range, too few ages) leaves the list not loaded and clears the colour it had given the
// main grid. The run buttons ask require_loaded() before they project.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QWidget;

namespace vantelo {

class FieldBinding : public QObject {
public:
    // Messages are shown over `form`.
    explicit FieldBinding(QWidget* form);

    // Binds a list: `name` is how messages call it (the label beside it); `loader` reads the field
    // the list shows into the workspace and may raise (an InputMessage is shown in an information
    // box, any other error in the default error box); `clear_mark` undoes the colour a load gave
    // the main grid and the list. A null `loader` only checks the name (the field is read later).
    void bind(QComboBox* box, const QString& name, std::function<void()> loader,
              std::function<void()> clear_mark = {});

    // Loads the list's field as its change handler does: nothing for an empty text; a name that
    // is none of the list's entries is refused; otherwise that entry becomes the chosen one and
    // the loader runs. Every failure is shown here and leaves the list not loaded: load() never
    // raises, so a caller that loads several lists in turn goes on with the next.
    void load(QComboBox* box);

    // True while the list's last load went through and it still shows the field that load read.
    bool loaded(const QComboBox* box) const;

    // Raises InputMessage naming the first list of `boxes` that is not loaded (its colour mark is
    // cleared). A list with an empty text passes when `empty_passes`: the run's own check of the
    // lists it needs says that fields are missing.
    void require_loaded(const std::vector<QComboBox*>& boxes, bool empty_passes = true);

    // How messages call the list.
    const QString& name(const QComboBox* box) const { return entry(box).name; }

    // The message for a list whose field is not loaded.
    static QString not_loaded_message(const QString& list_name, const QString& text);

private:
    struct Entry {
        QComboBox* box = nullptr;
        QString name;
        std::function<void()> load, clear_mark;
        QString attempted;  // the text of the last load, whether it went through or not
        QString loaded;     // the field the last load read; empty when it failed
        bool ok = false;
    };
    Entry& entry(const QComboBox* box);
    const Entry& entry(const QComboBox* box) const;
    void fail(Entry& e);

    QWidget* form_;
    std::vector<Entry> entries_;
};

// A field of the current table read for a projection form's loader: the column, one value per
// record (age). A table of fewer than 71 records is refused with an InputMessage that says so
// (the single-year life tables run to age 70 at least).
std::vector<double> projection_field_column(const QString& field_name);

// The message shown after a fertility field whose rates lie partly outside ages 15..49 was
// loaded: how much of the TFR lies outside, and that the pattern was laid over 15..49.
QString fertility_outside_message(const QString& list_name, const QString& field, double outside, double tfr);

}  // namespace vantelo
