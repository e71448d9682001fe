// Drives the life-table form and the data-quality result window as a user would, with the
// program's own message boxes and file dialogs, and saves the whole screen at each step as PNG
// files (run under xvfb-run):
//   analysis_drive <table file> <output folder>
// On the single-region sample: "5 Years" is refused with its message, "1 Year " computes; the
// age preference index is shown, 保存 is cancelled once and then saves <folder>/年龄偏好指数.txt.
// The steps are told on standard output.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "analysis/Data_quality_frm1.h"
#include "analysis/Index_result1.h"
#include "analysis/Life_table_frm1.h"
#include "analysis/Life_table_result1.h"
#include "analysis_tool.h"
#include "platform/ui/guard.h"
#include "platform/ui/scripted_services.h"
#include "shell/menu.h"

namespace {

QString out_dir;

void say(const QString& text) { std::printf("%s\n", qPrintable(text)); std::fflush(stdout); }

// The whole screen, message boxes and dialogs included.
void snap(const QString& name)
{
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(out_dir + "/" + name + ".png");
    say("screenshot " + name);
}

// Runs `then` once the window in front (a modal one) has been shown for a moment.
void later(const std::function<void()>& then) { QTimer::singleShot(700, then); }

QWidget* front() { return QApplication::activeModalWidget(); }

void press_ok_of_message()
{
    auto* box = qobject_cast<QMessageBox*>(front());
    if (!box) {
        say("no message box in front");
        return;
    }
    say("message: " + box->text());
    box->button(QMessageBox::Ok)->click();
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace vantelo;
    ui::Application app(argc, argv);
    if (argc < 3) return 2;
    out_dir = QString::fromLocal8Bit(argv[2]);
    start_analysis_program();
    shell::Tquilta main;
    main.update_launchers();
    main.resize(1000, 700);
    main.show();
    {
        ui::ScopedScriptedServices open;
        open.open_answers.push_back(QString::fromLocal8Bit(argv[1]));
        main.Open1Click();
    }

    QTimer::singleShot(500, [&] {
        // The life-table form: the male death rates, "5 Years".
        later([&] {
            TLife_table_frm* f = Life_table_frm;
            child<QLineEdit>(f, "Edit6")->setText(QStringLiteral("男性死亡率"));
            child<QRadioButton>(f, "RadioButton2")->click();
            snap(QStringLiteral("1_life_form_5_years"));
            later([&] {
                snap(QStringLiteral("2_life_5_years_refused"));
                press_ok_of_message();
            });
            child<QPushButton>(f, "BitBtn1")->click();
            say(QStringLiteral("after the refusal the form is still open: %1").arg(f->isVisible()));
            child<QRadioButton>(f, "RadioButton1")->click();
            later([&] {
                snap(QStringLiteral("3_life_1_year_result"));
                Life_table_result->reject();
            });
            child<QPushButton>(f, "BitBtn1")->click();
            f->reject();
        });
        main.menu_item(QStringLiteral("LifeTable1"))->trigger();

        // The data-quality form: the age preference index of 男性人口, then 保存.
        later([&] {
            TData_quality_frm* q = Data_quality_frm;
            auto* list = child<QListWidget>(q, "ListBox2");
            list->setCurrentRow(1);
            emit list->clicked(list->currentIndex());
            later([&] {
                TIndex_Result_frm* r = Index_Result_frm;
                snap(QStringLiteral("4_index_window"));
                later([&] {
                    snap(QStringLiteral("5_save_dialog"));
                    say(QStringLiteral("Cancel"));
                    qobject_cast<QFileDialog*>(front())->reject();
                });
                child<QPushButton>(r, "BitBtn1")->click();
                later([&] {
                    auto* dlg = qobject_cast<QFileDialog*>(front());
                    dlg->setDirectory(out_dir);
                    dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("年龄偏好指数"));
                    snap(QStringLiteral("6_save_dialog_named"));
                    static_cast<QDialog*>(dlg)->accept();  // the Save button
                });
                child<QPushButton>(r, "BitBtn1")->click();
                snap(QStringLiteral("7_after_save"));
                r->reject();
            });
            child<QPushButton>(q, "BitBtn1")->click();
            q->reject();
        });
        main.menu_item(QStringLiteral("N3"))->trigger();
        QApplication::quit();
    });
    return QApplication::exec();
}
