#include "shell/menu.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

#include "platform/db/atomic_file.h"
#include "platform/db/sql.h"
#include "platform/db/table_files.h"
#include "platform/ui/file_names.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "shell/app_state.h"
#include "shell/dataset_model.h"
#include "shell/db_grid.h"
#include "shell/db_navigator.h"
#include "shell/input_tables.h"
#include "shell/launch.h"
#include "shell/main_table.h"
#include "shell/startup.h"
#include "ui_menu.h"

namespace vantelo::shell {

Tquilta* quilta = nullptr;

namespace {

// The menu items that open a command window, with the window's own handler.
struct LauncherItem {
    const char* item;
    void (Tquilta::*handler)();
};

const LauncherItem launcher_items[] = {
    {"New1", &Tquilta::New1Click},
    {"N8", &Tquilta::N8Click},
    {"Table_info", &Tquilta::Table_infoClick},
    {"Restructure1", &Tquilta::Restructure1Click},
    {"Convert1", &Tquilta::Convert1Click},
    {"Compute1", &Tquilta::Compute1Click},
    {"N3", &Tquilta::N3Click},
    {"N4", &Tquilta::N4Click},
    {"LifeTable1", &Tquilta::LifeTable1Click},
    {"N7", &Tquilta::N7Click},
    {"N12", &Tquilta::N12Click},
    {"Projection1", &Tquilta::Projection1Click},
    {"N6", &Tquilta::N6Click},
    {"Line1", &Tquilta::Line1Click},
    {"Bar1", &Tquilta::Bar1Click},
    {"HorizBar1", &Tquilta::HorizBar1Click},
    {"Point1", &Tquilta::Point1Click},
    {"Area1", &Tquilta::Area1Click},
    {"Scator1", &Tquilta::Scator1Click},
    {"AgePyrimider1", &Tquilta::AgePyrimider1Click},
    {"About1", &Tquilta::About1Click},
};

// A tool-bar image: one character on a coloured tile.
QIcon tile_icon(const QString& glyph, const QColor& color)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(140));
    p.setBrush(color);
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

}  // namespace

Tquilta::Tquilta(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::Tquilta>())
{
    quilta = this;
    ui_->setupUi(this);
    QFont form_font(QStringLiteral("MS Sans Serif"));
    form_font.setPixelSize(19);
    setFont(form_font);

    DBGrid1 = ui_->DBGrid1;
    DBNavigator1 = ui_->DBNavigator1;
    ToolBar1 = ui_->ToolBar1;
    ToolBar2 = ui_->ToolBar2;
    DataSource1 = new DatasetModel(Table1, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1->set_data_source(DataSource1);
    DBNavigator1->set_data_source(DataSource1, DBGrid1);
    // The read-only state is shown in the status bar, not the caption, for as long as the table
    // is open (also when a command reopens it).
    ReadOnlyLabel = new QLabel(this);
    ReadOnlyLabel->setObjectName(QStringLiteral("ReadOnlyLabel"));
    ReadOnlyLabel->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    statusBar()->addWidget(ReadOnlyLabel, 1);
    ReadOnlyLabel->hide();
    connect(DataSource1, &DatasetModel::state_changed, this, &Tquilta::show_read_only_state);
    // Every window reads the current table and colours the grid through this link.
    set_main_window_link({&Table1, [this](const QString& field, const QColor& colour) {
                              if (DBGrid1) DBGrid1->set_column_color(field, colour);
                          },
                          &Query1});
    // Commands that add columns to the table bring the first of them into view.
    set_main_grid_column_shower([main = QPointer<Tquilta>(this)](const QString& field) {
        if (main) main->show_grid_column(field);
    });

    OpenDialog1.filter = QStringLiteral("*.db|*.db|*.dbf|*.dbf");
    SaveDialog1.filter = QStringLiteral("DB|*.DB|DBF|*.dbf");
    SaveDialog1.default_ext = QStringLiteral("DB");
    // Data preparation tests for an existing file itself.
    SaveDialog1.confirm_overwrite = false;

    build_tool_bars();

    ui::connect_guarded(ui_->Open1, &QAction::triggered, this, &Tquilta::Open1Click);
    ui::connect_guarded(ui_->Save1, &QAction::triggered, this, &Tquilta::Save1Click);
    ui::connect_guarded(ui_->Close1, &QAction::triggered, this, &Tquilta::Close1Click);
    ui::connect_guarded(ui_->Exit1, &QAction::triggered, this, &Tquilta::Exit1Click);
    ui::connect_guarded(ui_->Content1, &QAction::triggered, this, &Tquilta::Content1Click);
    ui::connect_guarded(ui_->N10, &QAction::triggered, this, &Tquilta::N10Click);
    ui::connect_guarded(ui_->N11, &QAction::triggered, this, &Tquilta::N11Click);
    for (const auto& l : launcher_items) {
        if (QAction* a = menu_item(QString::fromLatin1(l.item))) ui::connect_guarded(a, &QAction::triggered, this, l.handler);
    }
    update_launchers();

    ui::guarded(this, [this] { FormCreate(); });
}

Tquilta::~Tquilta()
{
    // The grid and its model go before the datasets they watch.
    delete takeCentralWidget();
    delete DataSource1;
    DataSource1 = nullptr;
    if (main_window_link().table == &Table1) set_main_window_link({});
    if (quilta == this) quilta = nullptr;
}

void Tquilta::build_tool_bars()
{
    QFont bar_font(QStringLiteral("宋体"));
    bar_font.setPixelSize(12);
    const struct {
        const char* name;
        QMenu* menu;
    } text_buttons[] = {
        {"ToolButton1", ui_->Flie1},
        {"ToolButton2", ui_->DataManagement1},
        {"ToolButton3", ui_->PopulationAnalysis1},
        {"ToolButton4", ui_->Graph1},
        {"ToolButton5", ui_->Help1},
    };
    for (const auto& tb : text_buttons) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(tb.name));
        b->setText(tb.menu->title());
        // The caption's letter belongs to the menu bar: Alt and the letter opens the menu at
        // once instead of first focusing the button.
        b->setShortcut(QKeySequence());
        b->setFont(bar_font);
        b->setMenu(tb.menu);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        b->setMinimumSize(91, 20);
        b->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
        ToolBar1->addWidget(b);
    }

    const struct {
        const char* name;
        const char* hint;
        const char* glyph;
        QColor color;
        void (Tquilta::*handler)();
    } image_buttons[] = {
        {"ToolButton6", "新建数据表", "新", QColor(60, 120, 200), &Tquilta::ToolButton6Click},
        {"ToolButton7", "打开数据表", "开", QColor(40, 150, 90), &Tquilta::ToolButton7Click},
        {"ToolButton8", "关闭数据表", "关", QColor(190, 70, 60), &Tquilta::ToolButton8Click},
        {"ToolButton9", "保存数据表", "存", QColor(90, 90, 170), &Tquilta::ToolButton9Click},
        {"ToolButton10", "人口预测向导", "向", QColor(200, 130, 30), &Tquilta::ToolButton10Click},
        {"ToolButton11", "单区域人口预测数据准备", "单", QColor(30, 140, 150), &Tquilta::ToolButton11Click},
        {"ToolButton12", "分城乡人口预测数据准备", "城", QColor(130, 80, 160), &Tquilta::ToolButton12Click},
    };
    for (const auto& ib : image_buttons) {
        auto* b = new QToolButton(ToolBar2);
        b->setObjectName(QString::fromLatin1(ib.name));
        b->setToolTip(QString::fromUtf8(ib.hint));
        b->setIcon(tile_icon(QString::fromUtf8(ib.glyph), ib.color));
        b->setAutoRaise(true);
        ToolBar2->addWidget(b);
        ui::connect_guarded(b, &QToolButton::clicked, this, ib.handler);
    }
}

QAction* Tquilta::menu_item(const QString& name) const { return findChild<QAction*>(name); }

void Tquilta::update_launchers()
{
    for (const auto& l : launcher_items) {
        QString item = QString::fromLatin1(l.item);
        if (QAction* a = menu_item(item)) a->setEnabled(window_registered(item));
    }
    if (auto* b = findChild<QToolButton*>(QStringLiteral("ToolButton6"))) b->setEnabled(window_registered("New1"));
    if (auto* b = findChild<QToolButton*>(QStringLiteral("ToolButton10"))) b->setEnabled(window_registered("N8"));
}

QStringList Tquilta::field_names() const { return field_name_list(Table1); }

bool Tquilta::check_table(const QString& message)
{
    if (table_open != 0) return true;
    ui::services().information(this, message);
    return false;
}

void Tquilta::commit_grid_editor()
{
    if (DBGrid1) DBGrid1->commit_editor();
}

void Tquilta::show_grid_column(const QString& field_name)
{
    if (!DBGrid1 || !DataSource1) return;
    const int col = field_name_list(Table1).indexOf(field_name, Qt::CaseInsensitive);
    if (col < 0 || col >= DataSource1->columnCount()) return;
    const QModelIndex current = DBGrid1->currentIndex();
    DBGrid1->scrollTo(DataSource1->index(current.isValid() ? current.row() : 0, col));
}

void Tquilta::post_pending_edit()
{
    commit_grid_editor();
    if (Table1.active() && Table1.modified()) Table1.post();
}

bool Tquilta::settle_pending_edit()
{
    QString reason;
    try {
        post_pending_edit();
        return true;
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("Unknown error");
    }
    const bool drop = ui::services().question(
        this, QStringLiteral("当前记录的修改无法保存：\n%1\n\n放弃这个修改并继续吗？\n"
                             "选“是”放弃修改，命令继续；选“否”回到表格，修改保留。")
                  .arg(reason));
    if (drop) {
        Table1.cancel();
        return true;
    }
    if (DBGrid1 && Table1.active() && Table1.rec_no() >= 0) {
        DBGrid1->setCurrentIndex(DataSource1->index(Table1.rec_no(), std::max(0, DBGrid1->currentIndex().column())));
        DBGrid1->setFocus();
    }
    return false;
}

QString Tquilta::read_only_reason() const
{
    if (!Table1.active()) return {};
    if (Table1.image().read_only) {
        const std::string& why = Table1.image().read_only_reason;
        return why.empty() ? QStringLiteral("the table holds fields this program cannot write") : QString::fromUtf8(why);
    }
    if (Table1.read_only()) return QStringLiteral("opened read-only");
    return {};
}

void Tquilta::show_read_only_state()
{
    const QString why = read_only_reason();
    ReadOnlyLabel->setText(why.isEmpty() ? QString() : QStringLiteral("只读：%1").arg(why));
    ReadOnlyLabel->setVisible(!why.isEmpty());
}

void Tquilta::open_table(const QString& file)
{
    Table1.close();
    // Cleared before the open, so that a table that cannot be opened leaves no table open.
    table_open = 0;
    current_table_file = file;
    const std::string path = ui::native_path(file);
    Table1.set_table_name(path);
    Table1.open();
    table_open = 1;
    show_read_only_state();
    const QString why = read_only_reason();
    if (!why.isEmpty())
        ui::services().information(this, QStringLiteral("%1 以只读方式打开，不能修改：\n%2")
                                             .arg(QDir::toNativeSeparators(file), why));
    // What the engine put right or set aside as it read the table (a record an unfinished
    // append left past the count) is said once, as the table opens.
    const std::string& note = Table1.image().open_note;
    if (!note.empty())
        ui::services().information(this, QStringLiteral("%1 中有一处未完成的修改：\n%2")
                                             .arg(QDir::toNativeSeparators(file), QString::fromUtf8(note)));
}

void Tquilta::FormCreate()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    start_dir = ui::current_folder();
}

// ---- the shared launch path ----

void Tquilta::launch(const QString& item, Check check, bool modal, Pending pending)
{
    if (check == Check::Table && !check_table(no_table_message)) return;
    if (check == Check::TableShort && !check_table(no_table_short_message)) return;
    WindowFactory factory = window_factory(item);
    if (!factory) return;  // the item stays disabled until its window is registered
    // The value being typed is written before the window reads, rewrites or reopens the table;
    // when it cannot be, the user drops it or goes back to the grid.
    if (pending == Pending::Settle && !settle_pending_edit()) return;
    QWidget* w = factory(*this);
    ui::show_window(w, modal);
}

void Tquilta::New1Click()
{
    if (!window_registered("New1")) return;
    structure_edit_mode = 1;
    // The window's 创建 settles the pending value when it replaces the table.
    launch("New1", Check::None, true, Pending::Leave);
}

void Tquilta::N8Click() { launch("N8", Check::None, false, Pending::Leave); }

void Tquilta::Table_infoClick() { launch("Table_info", Check::Table); }

void Tquilta::Restructure1Click()
{
    if (!check_table(no_table_short_message)) return;
    if (!window_registered("Restructure1")) return;
    structure_edit_mode = 2;
    launch("Restructure1", Check::None);
}

void Tquilta::Convert1Click() { launch("Convert1", Check::Table); }
void Tquilta::Compute1Click() { launch("Compute1", Check::Table); }
void Tquilta::N3Click() { launch("N3", Check::Table); }

void Tquilta::N4Click()
{
    if (!check_table(no_table_message)) return;
    WindowFactory factory = window_factory("N4");
    if (!factory) return;
    if (!settle_pending_edit()) return;
    QWidget* w = factory(*this);
    un_index_mode = 2;
    ui::show_window(w, true);
}

void Tquilta::LifeTable1Click() { launch("LifeTable1", Check::Table); }
void Tquilta::N7Click() { launch("N7", Check::Table); }
void Tquilta::N12Click() { launch("N12", Check::Table); }
void Tquilta::Projection1Click() { launch("Projection1", Check::Table); }
void Tquilta::N6Click() { launch("N6", Check::Table); }
void Tquilta::Line1Click() { launch("Line1", Check::Table); }
void Tquilta::Bar1Click() { launch("Bar1", Check::Table); }
void Tquilta::HorizBar1Click() { launch("HorizBar1", Check::Table); }
void Tquilta::Point1Click() { launch("Point1", Check::Table); }
void Tquilta::Area1Click() { launch("Area1", Check::Table); }
void Tquilta::Scator1Click() { launch("Scator1", Check::Table); }
void Tquilta::AgePyrimider1Click() { launch("AgePyrimider1", Check::Table); }
void Tquilta::About1Click() { launch("About1", Check::None, true, Pending::Leave); }

void Tquilta::Simulation1Click()
{
    // The window is created before the check; without a table it stays hidden.
    WindowFactory factory = window_factory("Simulation1");
    if (!factory) return;
    if (!settle_pending_edit()) return;
    QWidget* w = factory(*this);
    if (!check_table(no_table_message)) return;
    ui::show_window(w, true);
}

// ---- file commands ----

void Tquilta::Open1Click()
{
    if (!settle_pending_edit()) return;
    if (!ui::services().open_dialog(this, OpenDialog1)) return;
    const QString file = OpenDialog1.file_name;
    if (file.isEmpty()) return;
    OpenDialog1.file_name.clear();
    // The next 打开 starts in the folder of this table.
    OpenDialog1.initial_dir = QFileInfo(file).absolutePath();
    open_table(file);
}

void Tquilta::Save1Click() { settle_pending_edit(); }

void Tquilta::Close1Click()
{
    if (!settle_pending_edit()) return;
    Table1.close();
    table_open = 0;
}

void Tquilta::Exit1Click() { close(); }

void Tquilta::closeEvent(QCloseEvent* event)
{
    // What was typed is posted before the program ends; when it cannot be, the user drops it
    // (the program ends) or goes back to the grid (the window stays open with the edit).
    bool settled = false;
    ui::guarded(this, [&] { settled = settle_pending_edit(); });
    if (!settled) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) QCoreApplication::quit();
}

QString help_page_for(const QString& help_file)
{
    QFileInfo hlp(help_file);
    const QString page = hlp.completeBaseName() + QStringLiteral(".html");
    const QStringList candidates = {hlp.dir().filePath(page), QDir(QCoreApplication::applicationDirPath()).filePath(page)};
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile()) return QFileInfo(c).absoluteFilePath();
    return {};
}

void Tquilta::Content1Click()
{
    help_file = start_dir + QStringLiteral("/VORN.hlp");
    QString page = help_page_for(help_file);
    if (page.isEmpty()) {
        ui::services().information(this, QStringLiteral("找不到帮助文件：%1").arg(QDir::toNativeSeparators(
                                             QFileInfo(help_file).dir().filePath(QStringLiteral("VORN.html")))));
        return;
    }
    // The viewer reads the page whole: a page far larger than any help text is not shown.
    constexpr qint64 help_page_limit = qint64{1} << 20;
    if (QFileInfo(page).size() > help_page_limit) {
        ui::services().information(this, QStringLiteral("帮助文件太大，无法显示：%1").arg(QDir::toNativeSeparators(page)));
        return;
    }
    ui::services().show_help(this, page, QStringLiteral("contents"));
}

// ---- data preparation ----

void Tquilta::prepare_input_table(const std::string& fields)
{
    // A Cancel changes nothing; the open table stays open until the new one is about to be made.
    if (!ui::services().save_dialog(this, SaveDialog1)) return;
    // The chosen type decides the format of a name typed without extension.
    const QString name = ui::name_with_chosen_extension(SaveDialog1);
    if (name.isEmpty()) return;
    SaveDialog1.file_name = name;
    const std::string path = ui::native_path(name);
    if (db::file_exists(path)) {
        ui::services().information(this, QStringLiteral(" 文件已存在，请输入新文件名."));
        return;
    }
    // Every check comes first: the field list, the format, then the value typed in the grid.
    const db::ResolvedTable target = db::resolve_table(path, db::TableType::Default);
    const db::SqlStatement create = db::parse_statement(create_input_table_statement(path, fields));
    std::vector<db::FieldDefinition> defs;
    for (const db::SqlItem& item : create.items) defs.push_back({item.name, item.type, static_cast<int>(item.size)});
    std::vector<db::Record> records;
    for (int k = 0; k <= input_table_last_age; ++k) {
        db::Record r(defs.size(), db::Value{0.0});
        r[0] = db::Value{std::int64_t{k}};
        records.push_back(std::move(r));
    }
    if (!settle_pending_edit()) return;
    // The whole table in one write: a failure leaves no file and the open table open.
    db::create_table_with_records(target, defs, records);
    const QString previous = table_open ? current_table_file : QString();
    try {
        open_table(name);
    } catch (...) {
        std::remove(target.path.c_str());
        if (!previous.isEmpty()) ui::guarded(this, [&] { open_table(previous); });
        throw;
    }
}

void Tquilta::N10Click() { prepare_input_table(single_region_fields); }
void Tquilta::N11Click() { prepare_input_table(urban_rural_fields); }

// ---- image tool bar ----

void Tquilta::ToolButton6Click() { New1Click(); }
void Tquilta::ToolButton7Click() { Open1Click(); }
void Tquilta::ToolButton8Click() { Close1Click(); }
void Tquilta::ToolButton9Click() { Save1Click(); }
void Tquilta::ToolButton10Click() { N8Click(); }
void Tquilta::ToolButton11Click() { N10Click(); }
void Tquilta::ToolButton12Click() { N11Click(); }

}  // namespace vantelo::shell
