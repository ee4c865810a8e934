// SPDX-License-Identifier: MIT
// The map's redraw against a plain copy of a window-sized ARGB32 picture,
// which is what any drawing of a 440 x 440 frame has to beat. All figures
// come from one run, so the ratio between them holds on the same machine
// in the same state.
#include "editor/startup.h"
#include "editor/tform1.h"
#include "platform/drawarea.h"
#include "platform/idletimer.h"
#include "stage/editorstate.h"
#include "stage/stagegrid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kSide = 440;
constexpr int kCell = 20;

// Closed by main() while the application object still exists.
std::unique_ptr<TForm1> g_window;

/// One main window for the whole run, shown, with its own timer stopped:
/// every tick measured is one that a benchmark asked for.
TForm1 &form()
{
    if (!g_window) {
        g_window = std::make_unique<TForm1>();
        g_window->DXTimer1->setEnabled(false);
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

/// The frame the tick draws, as TForm1's DrawMap draws it: the back buffer
/// cleared, then all 484 cells from MapData with the window's own picture
/// list and drawing area (DrawMap is private; this is its loop).
void BM_DrawMap_frame(benchmark::State &state)
{
    TForm1 &w = form();
    stage::resetEditorState();
    stage::applyDefaultLayout(MapData);
    platform::DrawArea &area = *w.DXDraw1;
    const platform::PictureItem *maptip = w.DXImageList1.find(QStringLiteral("maptip"));
    if (!maptip || !area.canDraw()) {
        state.SkipWithError("the window has no map sheet or no colour table");
        return;
    }
    for (auto _ : state) {
        area.clear();
        const platform::PictureItem::Target surface(area.backBuffer());
        for (int r = 0; r < stage::kStageSize; ++r) {
            for (int c = 0; c < stage::kStageSize; ++c)
                maptip->draw(surface, QPoint(c * kCell, r * kCell), MapData[c][r]);
        }
        benchmark::DoNotOptimize(surface.bits);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMap_frame);

/// A whole tick with nothing changed: the label, the frame, and a present()
/// that finds the frame already shown.
void BM_Tick_identical(benchmark::State &state)
{
    TForm1 &w = form();
    stage::resetEditorState();
    stage::applyDefaultLayout(MapData);
    w.DXTimer1Timer(1);
    const quint64 shownBefore = w.DXDraw1->shownFrames();
    for (auto _ : state)
        w.DXTimer1Timer(1);
    if (w.DXDraw1->shownFrames() != shownBefore)
        state.SkipWithError("an unchanged frame reached the screen");
}
BENCHMARK(BM_Tick_identical);

/// A whole tick after one cell changed: present() copies the frame to the
/// front and asks for a repaint (the repaint itself runs later).
void BM_Tick_oneCellChanged(benchmark::State &state)
{
    TForm1 &w = form();
    stage::resetEditorState();
    stage::applyDefaultLayout(MapData);
    // Start from the default stage on screen, whatever an earlier run left.
    w.DXTimer1Timer(1);
    const quint64 shownBefore = w.DXDraw1->shownFrames();
    for (auto _ : state) {
        MapData[10][10] = MapData[10][10] == 4 ? 3 : 4;
        w.DXTimer1Timer(1);
    }
    if (w.DXDraw1->shownFrames() - shownBefore != static_cast<quint64>(state.iterations()))
        state.SkipWithError("a changed frame was not presented");
}
BENCHMARK(BM_Tick_oneCellChanged);

/// As above, with the repaint delivered too: the widget paints the new
/// frame into the window's backing store and Qt flushes it.
void BM_Tick_oneCellChangedPainted(benchmark::State &state)
{
    TForm1 &w = form();
    stage::resetEditorState();
    stage::applyDefaultLayout(MapData);
    w.DXTimer1Timer(1);
    QApplication::processEvents();
    for (auto _ : state) {
        MapData[10][10] = MapData[10][10] == 4 ? 3 : 4;
        w.DXTimer1Timer(1);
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
