#pragma once
// What the window benchmarks share: their floor, a plain dialog with a list and a table of the
// input tables' size built and painted, which their figures are read against; and their main,
// which runs them offscreen unless QT_QPA_PLATFORM says otherwise.
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSize>
#include <QTableWidget>
#include <benchmark/benchmark.h>

namespace bench {

// A plain dialog of `size` with a list of the numbers 0..rows-1 and a rows x 6 table holding
// r * 6 + c + `fraction` in row r, column c, built, shown and painted.
inline void paint_plain_dialog(int rows, QSize size, double fraction)
{
    QDialog d;
    auto* layout = new QHBoxLayout(&d);
    auto* list = new QListWidget(&d);
    auto* table = new QTableWidget(rows, 6, &d);
    for (int r = 0; r < rows; ++r) {
        list->addItem(QString::number(r));
        for (int c = 0; c < 6; ++c) table->setItem(r, c, new QTableWidgetItem(QString::number(r * 6 + c + fraction)));
    }
    layout->addWidget(list);
    layout->addWidget(table);
    d.resize(size);
    d.show();
    QImage shown = d.grab().toImage();
    benchmark::DoNotOptimize(shown.bits());
}

// Runs the benchmarks the command line asks for; `set_up` runs once the application exists.
inline int run_window_benchmarks(int argc, char** argv, const std::function<void()>& set_up = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (set_up) set_up();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
