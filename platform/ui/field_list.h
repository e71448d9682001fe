#pragma once
// The drop-down lists from which the user picks a field of the current table (or an entry of a
// fixed list): their items, with a text shown and no item chosen.
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QListWidget;
class QWidget;

namespace vantelo::ui {

// Replaces the list's items with `items` (signals blocked, so no change handler runs), shows
// `text` with no item chosen, and never adds typed text to the items nor completes it from them.
void fill_list(QComboBox* box, const QStringList& items, const QString& text = {});

// The field a ">>>" button takes from a list box: the text of its current item when that item is
// selected. A current row the list took on its own, without a click, is no choice: with none,
// an information box says to pick a field first, naming the list by the title of the group box
// it sits in ("没有选定变量.\n请先在“变量选择”列表中点选一个变量, 再按“>>>”."), and the result is
// empty, so that the button changes nothing.
std::optional<QString> chosen_field(QWidget* parent, const QListWidget* list);

// The entry last chosen from the list (`last_chosen`, -1 for none) while the box still shows its
// text; -1 once the text was typed over or the box shows another text.
int chosen_entry(const QComboBox* box, int last_chosen);

}  // namespace vantelo::ui
