#pragma once
// The program's open and save dialog. It lists a folder itself, so that files and folders whose
// names are GBK bytes (copied from Windows archives and media) are shown and chosen like any
// other (Qt's own dialog leaves out every name that is not UTF-8). The chosen path is shown
// text; native_path (file_names.h) gives the bytes of the file it names.
#include <QDialog>

#include "platform/ui/services.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace vantelo::ui {

class FileDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Open, Save };
    // Starts in the folder of the state's file name (that name chosen), else in its initial
    // folder, else in the current folder; the state's filter and filter index give the types.
    FileDialog(QWidget* parent, const FileDialogState& state, Mode mode);

    // The folder shown, and going to another one (a path as shown text).
    QString folder() const { return folder_; }
    void set_folder(const QString& folder);
    // The names the list shows: folders first, then the files of the chosen type.
    QStringList listed_names() const;
    // Writes the choice (the path, the type chosen) into state after the dialog was accepted.
    void write_back(FileDialogState& state) const;

    QLineEdit* FileNameEdit = nullptr;
    QComboBox* FilterBox = nullptr;
    QListWidget* List = nullptr;

public slots:
    // OK: a folder's name goes into it, a file's name is chosen (an open needs an existing
    // file; a save adds the type's extension to a name without one and asks before choosing an
    // existing file when the state says so).
    void accept() override;

private:
    void list_folder();
    void item_activated(QListWidgetItem* item);

    Mode mode_;
    FileDialogState state_;
    QString folder_;
    QLineEdit* folder_edit_ = nullptr;
    QString chosen_;
};

}  // namespace vantelo::ui
