// SPDX-License-Identifier: MIT
// Yardsticks for the editor's idle cost: a window like the editor's with a
// 440 x 440 picture, run one of three ways.
//   timer   an empty 10 ms timer: what any redraw every 10 ms costs at least
//   redraw  every 10 ms the picture is redrawn and sent to the screen again,
//           whether it changed or not (no skipping of unchanged frames)
//   poll    the same whenever the event loop has nothing else to do, as a
//           timer run from idle processing that never waits would
// Usage: idle_reference timer|redraw|poll
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

// A window-sized picture repainted as a whole, as a map view would be.
class Picture : public QWidget
{
public:
    explicit Picture(QWidget *parent) : QWidget(parent), m_image(440, 440, QImage::Format_Indexed8)
    {
        m_image.setColorTable({qRgb(0, 0, 0), qRgb(198, 231, 248)});
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(0, 0, 440, 440);
    }

    void redraw()
    {
        m_image.fill(0);
        for (int y = 0; y < m_image.height(); ++y)
            std::memset(m_image.scanLine(y), (y / 20) % 2, static_cast<std::size_t>(m_image.width()));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("timer") && mode != QLatin1String("redraw") && mode != QLatin1String("poll")) {
        std::fprintf(stderr, "usage: idle_reference timer|redraw|poll\n");
        return 2;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Idle reference"));
    auto *client = new QWidget(&window);
    client->setFixedSize(640, 460);
    window.setCentralWidget(client);
    window.menuBar()->addMenu(QStringLiteral("&File"));
    auto *picture = new Picture(client);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(mode == QLatin1String("poll") ? 0 : 10);
    if (mode != QLatin1String("timer"))
        QObject::connect(&timer, &QTimer::timeout, picture, &Picture::redraw);
    else
        QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start();

    window.show();
    return QApplication::exec();
}
