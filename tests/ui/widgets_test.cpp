// The shared widget helpers: window creation, centring, field lists and the string grid.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <memory>
#include <optional>

#include "platform/ui/field_list.h"
#include "platform/ui/scripted_services.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/windows.h"

using namespace vantelo::ui;

namespace {

class Labelled : public QDialog {
public:
    Labelled(const QString& label, QWidget* parent) : QDialog(parent) { setWindowTitle(label); }
};

// new_window parents the window to the owner and stores it in the pointer passed by reference, so
// each call replaces the previous newest. It passes the remaining arguments to the constructor,
// here the label that Labelled makes its title.
TEST(NewWindow, OwnedStoredAsNewestAndGivenItsArguments)
{
    QWidget owner;
    Labelled* newest = nullptr;
    Labelled* a = new_window(&owner, newest, QStringLiteral("a"));
    Labelled* b = new_window(&owner, newest, QStringLiteral("b"));
    EXPECT_EQ(newest, b);
    EXPECT_EQ(a->parent(), &owner);
    EXPECT_EQ(b->windowTitle(), "b");
    EXPECT_TRUE(b->isWindow());

    // A QPointer also works as the store, and deleting the window nulls it the way QPointer does.
    QPointer<QDialog> tracked;
    QDialog* d = new_window(nullptr, tracked);
    EXPECT_EQ(tracked, d);
    delete d;
    EXPECT_TRUE(tracked.isNull());
}

TEST(CentreOnScreen, CentreOfTheAvailableArea)
{
    QWidget w;
    w.resize(200, 100);
    centre_on_screen(&w);
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // For a 200 by 100 widget, the top-left corner lands half the size, (100, 50), up and left of
    // the available area's centre.
    EXPECT_EQ(w.pos(), avail.center() - QPoint(100, 50));
}

TEST(FillList, ItemsWithTheTextShownAndNoItemChosen)
{
    QComboBox box;
    box.setEditable(true);
    box.addItem("old");
    int changes = 0;
    QObject::connect(&box, &QComboBox::currentIndexChanged, [&] { ++changes; });
    fill_list(&box, {"男性人口", "女性人口"}, "总人口");
    // Only the two new items remain, so the old item is replaced rather than kept.
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.currentText(), "总人口");
    // With no insertion and no completer, typed text stays plain text: it cannot add an item or be
    // completed to one.
    EXPECT_EQ(box.insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(box.completer(), nullptr);
    EXPECT_EQ(changes, 0);  // no change handler runs
}

// The field a ">>>" takes: the selected current item; with none, a message naming the list by
// the title of its group box, and nothing.
TEST(ChosenField, TheSelectedItemOrAMessageNamingTheList)
{
    vantelo::ui::ScopedScriptedServices svc;
    QGroupBox group("变量");
    auto* list = new QListWidget(&group);
    list->addItems({"男性人口", "女性人口"});
    QListWidget loose;
    loose.addItem("年龄");
    // Each case sets the current row and may clear the selection. It then expects a field or
    // nullopt, plus a message. The loose list outside any group box gets the same wording as the
    // list in the group titled 变量.
    const struct {
        const char* state;
        QListWidget* list;
        int current;
        bool deselect;
        std::optional<QString> field;
        QString message;
    } cases[] = {
        {"no current item", list, -1, false, std::nullopt, "没有选定变量.\n请先在“变量”列表中点选一个变量, 再按“>>>”."},
        {"current but not selected", list, 0, true, std::nullopt, "没有选定变量.\n请先在“变量”列表中点选一个变量, 再按“>>>”."},
        {"selected", list, 1, false, "女性人口", ""},
        {"outside a group box", &loose, -1, false, std::nullopt, "没有选定变量.\n请先在“变量”列表中点选一个变量, 再按“>>>”."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        svc.clear();
        // setCurrentRow(-1) leaves no current item. Clearing the selection afterwards keeps the
        // current item but unselects it, and that still counts as no choice.
        c.list->setCurrentRow(c.current);
        if (c.deselect) c.list->clearSelection();
        EXPECT_EQ(chosen_field(nullptr, c.list), c.field);
        EXPECT_EQ(svc.message_texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
    // Retitling the group box changes the list name in the message, so the name is read from the
    // title at call time.
    group.setTitle("变量选择");
    list->setCurrentRow(-1);
    svc.clear();
    EXPECT_EQ(chosen_field(nullptr, list), std::nullopt);
    EXPECT_EQ(svc.message_texts(), QStringList{"没有选定变量.\n请先在“变量选择”列表中点选一个变量, 再按“>>>”."});
}

TEST(StringGrid, OwnCellsShownAndEditedWithFixedHeaders)
{
    StringGrid grid;
    grid.set_col_count(4);
    grid.set_row_count(3);
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.rowCount(), 3);
    // set_cell and cell take the column first and then the row, while QTableWidget::item takes the
    // row first, so set_cell(1, 2) shows at item(2, 1).
    grid.set_cell(1, 0, "字段名");
    grid.set_cell(1, 2, "年龄");
    grid.set_cell(9, 9, "outside");  // dropped
    EXPECT_EQ(grid.cell(1, 2), "年龄");
    EXPECT_EQ(grid.item(2, 1)->text(), "年龄");
    // Reading outside the grid gives an empty string.
    EXPECT_EQ(grid.cell(9, 9), "");
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);  // row 0 fixed
    EXPECT_TRUE(grid.item(2, 1)->flags() & Qt::ItemIsEditable);
    // A user's edit goes into the cells.
    grid.item(2, 3)->setText("20");
    // cells() uses the same column-then-row order, so the edit made through item(2, 3) reads back
    // at (3, 2).
    EXPECT_EQ(grid.cells().cell(3, 2), "20");
    grid.set_row_count(2);  // texts of the rows that remain stay
    EXPECT_EQ(grid.cell(1, 0), "字段名");
    EXPECT_EQ(grid.row_count(), 2);
}

}  // namespace
