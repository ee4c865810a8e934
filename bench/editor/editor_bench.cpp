// SPDX-License-Identifier: MIT
// What a change of the map costs before it can be seen: the tick that draws
// the whole map, with and without the repaint that follows. Both run
// offscreen, in one shown main window.
#include "editor/mainwindow.h"
#include "editor/startup.h"
#include "tests/editor/mainwindowparts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using windowparts::mapView;
using windowparts::redrawTimer;

/// One tick, delivered as the timer delivers it.
void tick(const MainWindow &w)
{
    emit redrawTimer(w)->timer(1);
}

// Closed by main() while the application object still exists.
std::unique_ptr<MainWindow> g_window;

/// One main window for the whole run, shown, with its own timer stopped:
/// every tick measured is one that a benchmark asked for.
MainWindow &window()
{
    if (!g_window) {
        g_window = std::make_unique<MainWindow>();
        redrawTimer(*g_window)->setEnabled(false);
        g_window->show();
        QApplication::processEvents();
    }
    return *g_window;
}

/// The tick after a placement: the label, all 484 cells of the map drawn
/// from the tile sheet, and the frame presented (the repaint it asks for
/// runs later).
void BM_MapFrame(benchmark::State &state)
{
    MainWindow &w = window();
    w.document().reset();
    // Start from the default stage on screen, whatever an earlier run left.
    tick(w);
    const quint64 shownBefore = mapView(w)->shownFrames();
    for (auto _ : state) {
        w.document().setChipAt(10, 10, w.document().chipAt(10, 10) == 4 ? 3 : 4);
        tick(w);
    }
    if (mapView(w)->shownFrames() - shownBefore != static_cast<quint64>(state.iterations()))
        state.SkipWithError("a changed frame was not presented");
}
BENCHMARK(BM_MapFrame);

/// As above, with the repaint delivered too: what a placement costs until
/// it is in the window's backing store, ready for the screen.
void BM_MapFrameShown(benchmark::State &state)
{
    MainWindow &w = window();
    w.document().reset();
    tick(w);
    QApplication::processEvents();
    for (auto _ : state) {
        w.document().setChipAt(10, 10, w.document().chipAt(10, 10) == 4 ? 3 : 4);
        tick(w);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_MapFrameShown);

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
