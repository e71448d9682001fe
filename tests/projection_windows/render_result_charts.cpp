// Draws the result viewer's charts to PNG files for a look (not a test): the child share as a
// line, a one-year line, a 50-year line and bar chart, the pyramid at the chart window's own
// size and maximised, and a printout of the pyramid into a PDF file. The workspace holds a
// stable population of 81 ages, as a run of the stable sample leaves it.
// Usage: render_result_charts <folder>
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>

#include "charts/Graph_1.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_services.h"
#include "projection/Single_Region_frm1.h"
#include "projection/pop_result_Frm1.h"
#include "projection/projection_links.h"
#include "tests/common/widget_events.h"

using namespace vantelo;
using namespace vantelo::projection;

namespace {

// A stable population of `years` projected years from 2000: the total grows by 0.1 % a year,
// the child share and the birth rate barely move.
void fill_workspace(int years)
{
    reset_projection_workspace();
    ProjectionWorkspace& ws = projection_workspace();
    ws.age_group_count = 81;
    ws.proj_year_count = years;
    for (k_ar* s : ws.result_series()) s->assign(static_cast<std::size_t>(years), 0.0);
    for (int i = 0; i < years; ++i) {
        const double total = 1000000 * std::pow(1.001, i + 1);
        ws.res_total_pop[i] = total;
        ws.res_pop_0_14[i] = total * (0.145602 + 0.000005 * std::sin(i * 0.3));
        ws.res_birth_rate[i] = 0.0091284 + 0.0000003 * std::cos(i * 0.2);
    }
    ws.res_parameters.assign(static_cast<std::size_t>(years), year_param_rec{});
    ws.pop_male.assign(81, 0);
    ws.pop_female.assign(81, 0);
    ws.res_pyramid_male.assign(81, k_ar(static_cast<std::size_t>(years)));
    ws.res_pyramid_female.assign(81, k_ar(static_cast<std::size_t>(years)));
    // survivors of a stable population; the open last group holds everyone of 80 and over
    double sum = 0;
    std::vector<double> l(81);
    for (int x = 0; x < 81; ++x) {
        l[x] = std::exp(-0.012 * x - 1e-6 * std::pow(x, 3.2)) * (x == 80 ? 3 : 1);
        sum += 2 * l[x];
    }
    for (int x = 0; x < 81; ++x)
        for (int j = 0; j < years; ++j) {
            ws.res_pyramid_male[x][j] = -l[x] / sum * (1 + 0.0005 * j);
            ws.res_pyramid_female[x][j] = l[x] / sum * (x > 60 ? 1.1 : 0.98);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    ui::ScopedScriptedServices seam;
    ui::set_window_runner([](QWidget*, bool) { return 0; });
    TSingle_Region_frm form;
    Single_Region_frm = &form;
    form.findChild<QSpinBox*>("SpinEdit10")->setValue(2000);

    const auto grab = [&](const QString& name) {
        charts::TGraph* g = charts::Graph;
        // Without a window manager a maximised window keeps its size: give it the screen's.
        if (g->windowState() & Qt::WindowMaximized) g->setGeometry(g->screen()->availableGeometry());
        QApplication::processEvents();
        g->grab().save(out.filePath(name));
    };
    const auto request = [&](int years, int k, QRadioButton* (Tpop_result_Form1::*mode)() const, const QString& name) {
        fill_workspace(years);
        // The viewer owns its chart windows: it stays until the program ends, as in the program.
        auto* viewer = new Tpop_result_Form1;
        test_events::pick(viewer->ComboBox1(), k);
        (viewer->*mode)()->click();
        viewer->BitBtn2()->click();
        grab(name);
    };
    request(50, 6, &Tpop_result_Form1::RadioButton1, "share_0_14_line.png");
    request(50, 11, &Tpop_result_Form1::RadioButton1, "birth_rate_line.png");
    request(1, 0, &Tpop_result_Form1::RadioButton1, "one_year_line.png");
    request(50, 0, &Tpop_result_Form1::RadioButton1, "fifty_year_line.png");
    request(50, 0, &Tpop_result_Form1::RadioButton15, "fifty_year_bars.png");
    request(50, 21, &Tpop_result_Form1::RadioButton1, "pyramid_maximised.png");
    {
        // the pyramid in a window of the chart window's own size
        charts::TGraph* g = charts::Graph;
        g->setWindowState(Qt::WindowNoState);
        g->resize(498, 362);
        grab("pyramid_498x362.png");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(out.filePath("pyramid_print.pdf"));
        charts::set_chart_printer(&printer);
        seam.print_answers = {true};
        g->setWindowState(Qt::WindowMaximized);
        g->setGeometry(g->screen()->availableGeometry());
        QApplication::processEvents();
        g->BitBtn5->click();
        charts::set_chart_printer(nullptr);
    }
    Single_Region_frm = nullptr;
    ui::set_window_runner({});
    return seam.messages.empty() ? 0 : 1;
}
