// SPDX-License-Identifier: MIT
// What a change of the map costs until it is in the window's backing store,
// ready for the screen: a placed chip (one cell repainted) and a new stage
// (the whole map); and what opening and cancelling the open dialog costs.
// All run offscreen, in one shown main window.
#include "editor/mainwindow.h"
#include "editor/startup.h"
#include "tests/editor/mainwindowparts.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Closed by main() while the application object still exists.
std::unique_ptr<MainWindow> g_window;

/// One main window for the whole run, shown.
MainWindow &window()
{
    if (!g_window) {
        g_window = std::make_unique<MainWindow>();
        g_window->show();
        QApplication::processEvents();
    }
    return *g_window;
}

/// A chip placed and its cell repainted.
void BM_PlacementShown(benchmark::State &state)
{
    MainWindow &w = window();
    w.document().reset();
    QApplication::processEvents();
    for (auto _ : state) {
        w.document().setChipAt(10, 10, w.document().chipAt(10, 10) == 4 ? 3 : 4);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PlacementShown);

/// A new stage and the whole map repainted.
void BM_NewStageShown(benchmark::State &state)
{
    MainWindow &w = window();
    QApplication::processEvents();
    for (auto _ : state) {
        w.document().reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_NewStageShown);

/// 開く(O) chosen and its dialog cancelled as soon as it shows: the dialog
/// is built for each opening and destroyed as it closes.
void BM_OpenDialogShownAndCancelled(benchmark::State &state)
{
    MainWindow &w = window();
    QAction *open = windowparts::action(w, "openStageAction");
    QApplication::processEvents();
    for (auto _ : state) {
        QTimer::singleShot(0, &w, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        open->trigger();
    }
}
BENCHMARK(BM_OpenDialogShownAndCancelled)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The figures are about the program's own work, not a display server's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareApplication(app);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}
