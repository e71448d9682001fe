/*
 * Implements the Services seam with Qt widgets. Each box and dialog is made on the stack, run
 * modally with exec, and read only after exec returns. The file and font dialogs write into the
 * caller's state only when accepted, so a Cancel leaves the state as it was. Message boxes take
 * the application name as their title.
 */
#include "platform/ui/qt_services.h"

#include "platform/ui/file_dialog.h"
#include "platform/ui/font_colour_dialog.h"
#include "platform/ui/help_viewer.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <QWidget>

namespace vantelo::ui {

QStringList file_dialog_filters(const QString& filter)
{
    QStringList parts = filter.split('|');
    QStringList out;
    // Pairs are read two at a time, and a trailing description without a pattern is dropped. For
    // example, "DB|*.DB|Text|*.a;*.b" gives "DB (*.DB)" and "Text (*.a *.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out;
}

namespace {

void message(QWidget* parent, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButton button)
{
    // The box has one button, so exec's result carries nothing and is ignored.
    QMessageBox box(icon, QApplication::applicationName(), text, button, parent);
    box.exec();
}

bool run_file_dialog(QWidget* parent, FileDialogState& state, FileDialog::Mode mode)
{
    FileDialog dlg(parent, state, mode);
    // write_back runs only after Accepted, which keeps the state untouched on Cancel or close.
    if (dlg.exec() != QDialog::Accepted) return false;
    dlg.write_back(state);
    return true;
}

}  // namespace

void QtServices::information(QWidget* parent, const QString& text)
{
    message(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

void QtServices::information_cancel_only(QWidget* parent, const QString& text)
{
    message(parent, QMessageBox::Information, text, QMessageBox::Cancel);
}

bool QtServices::question(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default, so pressing Enter does not confirm.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtServices::error_box(QWidget* parent, const QString& text)
{
    message(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

bool QtServices::open_dialog(QWidget* parent, FileDialogState& state)
{
    return run_file_dialog(parent, state, FileDialog::Mode::Open);
}

bool QtServices::save_dialog(QWidget* parent, FileDialogState& state)
{
    return run_file_dialog(parent, state, FileDialog::Mode::Save);
}

bool QtServices::font_dialog(QWidget* parent, FontDialogState& state)
{
    FontColourDialog dlg(state, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    dlg.write_back(state);
    return true;
}

bool QtServices::colour_dialog(QWidget* parent, ColourDialogState& state)
{
    // getColor gives an invalid colour when the user cancels, and that is the false case.
    // DontUseNativeDialog keeps Qt's own dialog.
    QColor c = QColorDialog::getColor(state.color, parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return false;
    state.color = c;
    return true;
}

bool QtServices::print_dialog(QWidget* parent, QPrinter& printer)
{
    // On acceptance QPrintDialog stores the settings in printer, so they carry over to the next
    // print.
    QPrintDialog dlg(&printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

void QtServices::show_help(QWidget* parent, const QString& help_file, const QString& topic)
{
    show_help_window(parent, help_file, topic);
}

void QtServices::pause(int milliseconds)
{
    // A zero or negative time returns at once. Otherwise the calling thread is blocked.
    if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace vantelo::ui
