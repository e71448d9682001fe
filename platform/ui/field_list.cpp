#include "platform/ui/field_list.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QSignalBlocker>

#include "platform/ui/inform.h"

namespace vantelo::ui {

void fill_list(QComboBox* box, const QStringList& items, const QString& text)
{
    QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

namespace {

// The title of the group box a widget sits in, or "变量" outside one.
QString group_title(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* g = qobject_cast<const QGroupBox*>(p)) return g->title();
    return QStringLiteral("变量");
}

}  // namespace

std::optional<QString> chosen_field(QWidget* parent, const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) {
        inform(parent, QStringLiteral("没有选定变量.\n请先在“%1”列表中点选一个变量, 再按“>>>”.").arg(group_title(list)));
        return std::nullopt;
    }
    return item->text();
}

int chosen_entry(const QComboBox* box, int last_chosen)
{
    if (last_chosen >= 0 && box->itemText(last_chosen) != box->currentText()) return -1;
    return last_chosen;
}

}  // namespace vantelo::ui
