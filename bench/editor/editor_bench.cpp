// SPDX-License-Identifier: MIT
// The map's redraw against a plain copy of a window-sized ARGB32 picture,
// which is what any drawing of a 440 x 440 frame has to beat. All figures
// come from one run, so the ratio between them holds on the same machine
// in the same state.
#include "editor/mainwindow.h"
#include "editor/startup.h"
#include "platform/drawarea.h"
#include "platform/idletimer.h"
#include "stage/stagegrid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

platform::IdleTimer &redrawTimer(const MainWindow &w)
{
    return *w.findChild<platform::IdleTimer *>(QStringLiteral("DXTimer1"));
}

platform::DrawArea &mapView(const MainWindow &w)
{
    return *w.findChild<platform::DrawArea *>(QStringLiteral("DXDraw1"));
}

/// One tick, delivered as the timer delivers it.
void tick(const MainWindow &w)
{
    emit redrawTimer(w).timer(1);
}

constexpr int kSide = 440;

// Closed by main() while the application object still exists.
std::unique_ptr<MainWindow> g_window;

/// One main window for the whole run, shown, with its own timer stopped:
/// every tick measured is one that a benchmark asked for.
MainWindow &window()
{
    if (!g_window) {
        g_window = std::make_unique<MainWindow>();
        redrawTimer(*g_window).setEnabled(false);
        g_window->show();
        QApplication::processEvents();
    }
    return *g_window;
}

/// Two 440 x 440 ARGB32 pictures with different contents, so a copy writes
/// every byte for real.
struct ArgbPair {
    QImage source{kSide, kSide, QImage::Format_ARGB32};
    QImage target{kSide, kSide, QImage::Format_ARGB32};
    ArgbPair()
    {
        for (int y = 0; y < kSide; ++y) {
            auto *line = reinterpret_cast<QRgb *>(source.scanLine(y));
            for (int x = 0; x < kSide; ++x)
                line[x] = qRgba(x & 0xff, y & 0xff, (x ^ y) & 0xff, 0xff);
        }
        target.fill(0);
    }
};

/// Baseline: the bytes of one 440 x 440 ARGB32 picture (774,400 bytes)
/// copied with memcpy into a picture allocated beforehand.
void BM_CopyArgb32_memcpy(benchmark::State &state)
{
    ArgbPair images;
    const auto bytes = static_cast<std::size_t>(images.source.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(images.target.bits(), images.source.constBits(), bytes);
        benchmark::DoNotOptimize(images.target.constBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_CopyArgb32_memcpy);

/// For reference: the same copy through QPainter, the way Qt would put one
/// picture onto another of the same size.
void BM_CopyArgb32_QPainter(benchmark::State &state)
{
    ArgbPair images;
    for (auto _ : state) {
        QPainter painter(&images.target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, images.source);
        painter.end();
        benchmark::DoNotOptimize(images.target.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyArgb32_QPainter);

/// A whole tick with nothing changed: the label, the frame, and a present()
/// that finds the frame already shown.
void BM_Tick_identical(benchmark::State &state)
{
    MainWindow &w = window();
    w.document().reset();
    tick(w);
    const quint64 shownBefore = mapView(w).shownFrames();
    for (auto _ : state)
        tick(w);
    if (mapView(w).shownFrames() != shownBefore)
        state.SkipWithError("an unchanged frame reached the screen");
}
BENCHMARK(BM_Tick_identical);

/// A whole tick after one cell changed: present() copies the frame to the
/// front and asks for a repaint (the repaint itself runs later).
void BM_Tick_oneCellChanged(benchmark::State &state)
{
    MainWindow &w = window();
    w.document().reset();
    // Start from the default stage on screen, whatever an earlier run left.
    tick(w);
    const quint64 shownBefore = mapView(w).shownFrames();
    for (auto _ : state) {
        w.document().setChipAt(10, 10, w.document().chipAt(10, 10) == 4 ? 3 : 4);
        tick(w);
    }
    if (mapView(w).shownFrames() - shownBefore != static_cast<quint64>(state.iterations()))
        state.SkipWithError("a changed frame was not presented");
}
BENCHMARK(BM_Tick_oneCellChanged);

/// As above, with the repaint delivered too: the widget paints the new
/// frame into the window's backing store and Qt flushes it.
void BM_Tick_oneCellChangedPainted(benchmark::State &state)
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
BENCHMARK(BM_Tick_oneCellChangedPainted);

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
