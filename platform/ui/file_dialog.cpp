#include "platform/ui/file_dialog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "platform/ui/file_names.h"
#include "platform/ui/qt_services.h"

namespace vantelo::ui {

namespace {

enum class Kind { Missing, Folder, File };

Kind kind_of(const QString& shown)
{
    struct stat st;
    if (::stat(native_path(shown).c_str(), &st) != 0) return Kind::Missing;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
}

// The patterns of filter number index (1-based) of a "desc|pattern|..." text; none means all.
QList<QRegularExpression> patterns_of(const QString& filter, int index)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    const qsizetype at = 2 * (index - 1) + 1;
    QList<QRegularExpression> out;
    if (index < 1 || at >= parts.size()) return out;
    for (const QString& p : parts[at].split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p.trimmed()),
                                  QRegularExpression::CaseInsensitiveOption);
    return out;
}

QString joined(const QString& folder, const QString& name)
{
    if (name.startsWith(QLatin1Char('/'))) return QDir::cleanPath(name);
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

}  // namespace

FileDialog::FileDialog(QWidget* parent, const FileDialogState& state, Mode mode)
    : QDialog(parent), mode_(mode), state_(state)
{
    setWindowTitle(!state.title.isEmpty() ? state.title
                                          : mode == Mode::Open ? QStringLiteral("打开") : QStringLiteral("保存"));
    auto* layout = new QGridLayout(this);
    folder_edit_ = new QLineEdit(this);
    folder_edit_->setObjectName(QStringLiteral("folderEdit"));
    auto* up = new QToolButton(this);
    up->setObjectName(QStringLiteral("upButton"));
    up->setText(QStringLiteral("上一级"));
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("listView"));
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName(QStringLiteral("fileNameEdit"));
    FilterBox = new QComboBox(this);
    FilterBox->setObjectName(QStringLiteral("fileTypeCombo"));
    FilterBox->addItems(file_dialog_filters(state.filter));
    if (state.filter_index >= 1 && state.filter_index <= FilterBox->count()) FilterBox->setCurrentIndex(state.filter_index - 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(mode == Mode::Open ? QStringLiteral("打开") : QStringLiteral("保存"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    layout->addWidget(new QLabel(QStringLiteral("查找范围:"), this), 0, 0);
    layout->addWidget(folder_edit_, 0, 1);
    layout->addWidget(up, 0, 2);
    layout->addWidget(List, 1, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("文件名:"), this), 2, 0);
    layout->addWidget(FileNameEdit, 2, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("文件类型:"), this), 3, 0);
    layout->addWidget(FilterBox, 3, 1, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 3);
    resize(560, 400);

    connect(buttons, &QDialogButtonBox::accepted, this, &FileDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FileDialog::reject);
    connect(up, &QToolButton::clicked, this, [this] { set_folder(joined(folder_, QStringLiteral(".."))); });
    connect(folder_edit_, &QLineEdit::returnPressed, this, [this] {
        const QString f = joined(folder_, folder_edit_->text());
        if (kind_of(f) == Kind::Folder) set_folder(f);
        else folder_edit_->setText(QDir::toNativeSeparators(folder_));
    });
    connect(FilterBox, &QComboBox::currentIndexChanged, this, [this] { list_folder(); });
    connect(List, &QListWidget::itemActivated, this, &FileDialog::item_activated);
    connect(List, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!item->data(Qt::UserRole).toBool()) FileNameEdit->setText(item->text());
    });

    QString start;
    if (!state.file_name.isEmpty()) {
        const QString chosen = joined(current_folder(), state.file_name);
        start = QFileInfo(chosen).path();
        FileNameEdit->setText(QFileInfo(chosen).fileName());
    } else if (!state.initial_dir.isEmpty()) {
        start = joined(current_folder(), state.initial_dir);
    }
    if (start.isEmpty() || kind_of(start) != Kind::Folder) start = current_folder();
    set_folder(start);
}

void FileDialog::set_folder(const QString& folder)
{
    folder_ = QDir::cleanPath(folder);
    folder_edit_->setText(QDir::toNativeSeparators(folder_));
    list_folder();
}

void FileDialog::list_folder()
{
    List->clear();
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(native_path(folder_).c_str()), ::closedir);
    if (!d) return;
    const auto patterns = patterns_of(state_.filter, FilterBox->currentIndex() + 1);
    QStringList folders, files;
    const std::string base = native_path(folder_) + "/";
    while (const dirent* e = ::readdir(d.get())) {
        const QByteArray bytes(e->d_name);
        if (bytes.startsWith('.')) continue;
        struct stat st;
        if (::stat((base + e->d_name).c_str(), &st) != 0) continue;
        const QString name = decoded_file_name(bytes);
        if (S_ISDIR(st.st_mode)) {
            folders << name;
            continue;
        }
        bool match = patterns.isEmpty();
        for (const auto& p : patterns) match = match || p.match(name).hasMatch();
        if (match) files << name;
    }
    const auto by_name = [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; };
    std::sort(folders.begin(), folders.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    QFileIconProvider icons;
    for (const QString& f : folders) {
        auto* item = new QListWidgetItem(icons.icon(QFileIconProvider::Folder), f, List);
        item->setData(Qt::UserRole, true);
    }
    for (const QString& f : files) {
        auto* item = new QListWidgetItem(icons.icon(QFileIconProvider::File), f, List);
        item->setData(Qt::UserRole, false);
    }
}

QStringList FileDialog::listed_names() const
{
    QStringList out;
    for (int i = 0; i < List->count(); ++i) out << List->item(i)->text();
    return out;
}

void FileDialog::item_activated(QListWidgetItem* item)
{
    if (item->data(Qt::UserRole).toBool()) {
        FileNameEdit->clear();
        set_folder(joined(folder_, item->text()));
        return;
    }
    FileNameEdit->setText(item->text());
    accept();
}

void FileDialog::accept()
{
    const QString typed = FileNameEdit->text().trimmed();
    if (typed.isEmpty()) return;
    QString path = joined(folder_, typed);
    if (kind_of(path) == Kind::Folder) {
        FileNameEdit->clear();
        set_folder(path);
        return;
    }
    if (mode_ == Mode::Open) {
        if (kind_of(path) == Kind::Missing) {
            services().information(this, QStringLiteral("找不到文件 %1.").arg(QDir::toNativeSeparators(path)));
            return;
        }
    } else {
        FileDialogState s = state_;
        s.file_name = path;
        s.filter_index = FilterBox->currentIndex() + 1;
        path = name_with_chosen_extension(s);
        if (state_.confirm_overwrite && kind_of(path) != Kind::Missing &&
            !services().question(this, QStringLiteral("%1 已存在. 要替换它吗?").arg(QDir::toNativeSeparators(path))))
            return;
    }
    chosen_ = path;
    QDialog::accept();
}

void FileDialog::write_back(FileDialogState& state) const
{
    state.file_name = chosen_;
    if (FilterBox->count() > 0) state.filter_index = FilterBox->currentIndex() + 1;
}

}  // namespace vantelo::ui
