/*
 * A modal window that shows report lines in a text box and saves them as RTF or text. The lines
 * live only in the box: add_line() and insert_line() read them back through lines(), change the
 * list and write it all through set_lines(), so edits the user typed are kept. Button1Click asks
 * for a file name, gives a bare name the extension of the chosen type and writes either plain
 * lines or an RTF document that names the box's font. show_text_report() makes a new window, fills
 * it and shows it modally; the global pointer is passed to ui::new_window.
 */
#include "projection/pop_data_resultFrm1.h"

#include <QFileInfo>
#include <QFont>
#include <QTextEdit>

#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"
#include "projection/engine/text_numbers.h"
#include "projection/rtf_writer.h"
#include "ui_pop_data_resultFrm1.h"

namespace vantelo {

Tpop_data_resultForm1* pop_data_resultForm1 = nullptr;

void show_text_report(const std::vector<std::string>& lines)
{
    auto* w = ui::new_window(nullptr, pop_data_resultForm1);
    w->set_lines(lines);
    ui::show_modal(*w);
}

namespace {

QString join_lines(const std::vector<std::string>& lines)
{
    QStringList parts;
    for (const auto& l : lines) parts << QString::fromStdString(l);
    return parts.join(QLatin1Char('\n'));
}

}  // namespace

Tpop_data_resultForm1::Tpop_data_resultForm1(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::Tpop_data_resultForm1>())
{
    ui_->setupUi(this);
    // The box's font, 13 px: the reports align their columns with blanks, so a font whose
    // digits, Latin letters and blanks share one width and that holds the Chinese glyphs (each
    // two columns wide); the saved RTF names the same font.
    QFont f;
    // Families are tried in order, so the first installed one is used; the TypeWriter hint asks
    // for a fixed-width face when none of them is present.
    f.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("WenQuanYi Zen Hei Mono"),
                   QStringLiteral("MS Sans Serif"), QStringLiteral("Noto Sans CJK SC")});
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(13);
    ui_->RichEdit1->setFont(f);
    ui_->RichEdit1->document()->setDefaultFont(f);
    adjustSize();
    ui::centre_on_screen(this);
    SaveDialog1.filter = QStringLiteral("RTF 文档|*.rtf|文本文件|*.txt");
    // Index 1 selects the RTF entry, so a bare name defaults to ".rtf"; text_filter_index (2)
    // selects text.
    SaveDialog1.filter_index = 1;
    ui::connect_guarded(ui_->Button1, &QPushButton::clicked, this, &Tpop_data_resultForm1::Button1Click);
    ui::connect_guarded(ui_->Button2, &QPushButton::clicked, this, &Tpop_data_resultForm1::Button2Click);
}

Tpop_data_resultForm1::~Tpop_data_resultForm1() = default;

QTextEdit* Tpop_data_resultForm1::RichEdit1() const { return ui_->RichEdit1; }

void Tpop_data_resultForm1::set_lines(const std::vector<std::string>& lines)
{
    ui_->RichEdit1->setPlainText(join_lines(lines));
}

void Tpop_data_resultForm1::add_line(const std::string& line)
{
    // Each call rebuilds the whole text, so adding n lines one at a time costs time that grows
    // with the square of n.
    std::vector<std::string> l = lines();
    l.push_back(line);
    set_lines(l);
}

void Tpop_data_resultForm1::insert_line(int index, const std::string& line)
{
    std::vector<std::string> l = lines();
    // index may equal the line count (append at the end); a negative or larger index raises
    // RangeError before the box changes.
    if (index < 0 || static_cast<size_t>(index) > l.size()) throw RangeError();
    l.insert(l.begin() + index, line);
    set_lines(l);
}

void Tpop_data_resultForm1::clear_lines() { ui_->RichEdit1->clear(); }

std::vector<std::string> Tpop_data_resultForm1::lines() const
{
    std::vector<std::string> out;
    QString text = ui_->RichEdit1->toPlainText();
    // Splitting an empty text would give one empty line, so an empty box gives none; a text of
    // "\n" still gives two empty lines.
    if (text.isEmpty() && ui_->RichEdit1->document()->blockCount() <= 1) return out;
    for (const QString& l : text.split(QLatin1Char('\n'))) out.push_back(l.toStdString());
    return out;
}

void Tpop_data_resultForm1::Button1Click()
{
    // A cancelled dialog or an empty name returns without writing anything.
    if (!ui::services().save_dialog(this, SaveDialog1) || SaveDialog1.file_name.isEmpty()) return;
    // A name without an extension takes the one of the type chosen in the dialog.
    if (QFileInfo(SaveDialog1.file_name).suffix().isEmpty())
        SaveDialog1.file_name += SaveDialog1.filter_index == text_filter_index ? QStringLiteral(".txt") : QStringLiteral(".rtf");
    const std::string path = SaveDialog1.native_file_name();
    // Case-insensitive, so "A.TXT" is written as text; any other ending, such as ".doc", gets RTF.
    if (SaveDialog1.file_name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) {
        projection::write_text_lines(path, lines());
        return;
    }
    const QFont& f = ui_->RichEdit1->font();
    // The RTF names the box's first listed family, or family() when the list is empty.
    projection::write_rtf_file(path, lines(), f.families().value(0, f.family()).toStdString());
}

void Tpop_data_resultForm1::Button2Click() { done(QDialog::Rejected); }

}  // namespace vantelo
