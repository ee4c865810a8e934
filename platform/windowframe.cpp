// SPDX-License-Identifier: MIT
#include "platform/windowframe.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

// Finds out how thick a window's frame is and places windows with that in mind.
// expectedFrameMargins() estimates it before the window is mapped, whenFramed() reports it on
// exposure, and keepOnScreen() takes such margins to move the window by its outer edge.
QMargins expectedFrameMargins(const QWidget *window)
{
    if (const QWindow *own = window->windowHandle(); own && !own->frameMargins().isNull())
        return own->frameMargins();

    // Likeliest match first: the parent's window, the active one, then any top-level one. Null
    // entries and repeats are harmless, as the loop below skips what it cannot use.
    QList<const QWidget *> others;
    if (window->parentWidget())
        others.append(window->parentWidget()->window());
    others.append(QApplication::activeWindow());
    for (const QWidget *w : QApplication::topLevelWidgets())
        others.append(w);
    for (const QWidget *other : others) {
        if (other && other != window && other->isVisible() && other->windowHandle()
            && !other->windowHandle()->frameMargins().isNull())
            return other->windowHandle()->frameMargins();
    }
    return {};
}

namespace {

/// Waits for its window's first exposure, calls back once and goes.
class FrameWatch : public QObject
{
public:
    // Owned by the window handle, so if that goes before any exposure, the watch goes too and the
    // callback is never called.
    FrameWatch(QWindow *handle, std::function<void(const QMargins &)> framed)
        : QObject(handle), m_framed(std::move(framed))
    {
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *handle = static_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && handle->isExposed()) {
            // Removed before the callback runs, so a further exposure cannot call it twice.
            // Deletion is deferred because this object's own method is still running.
            handle->removeEventFilter(this);
            deleteLater();
            m_framed(handle->frameMargins());
        }
        // The window still has to handle the event itself.
        return false;
    }

private:
    std::function<void(const QMargins &)> m_framed;
};

int placedAlong(int start, int length, int areaStart, int areaLength)
{
    // std::clamp needs its lower bound not to exceed the upper one, which a longer window would
    // break.
    if (length > areaLength)
        return areaStart;
    // On an area from 0 to 1920, a window 400 long at 1700 moves to 1520, and one at 300 stays.
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

void whenFramed(QWidget *window, std::function<void(const QMargins &frame)> framed)
{
    QWindow *handle = window->windowHandle();
    if (!handle || !window->isVisible())
        return;
    // Here the callback runs before this function returns; otherwise it runs later, from the event
    // loop.
    if (handle->isExposed())
        framed(handle->frameMargins());
    else
        new FrameWatch(handle, std::move(framed));
}

QPoint placedWithin(const QRect &outer, const QRect &available)
{
    return {placedAlong(outer.x(), outer.width(), available.x(), available.width()),
            placedAlong(outer.y(), outer.height(), available.y(), available.height())};
}

void keepOnScreen(QWidget *window, const QMargins &frame)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->screen())
        return;
    // pos() and move() are the outer edge's; the frame is added to the size.
    const QRect outer(window->pos(), window->size().grownBy(frame));
    const QPoint placed = placedWithin(outer, window->screen()->availableGeometry());
    if (placed != outer.topLeft())
        window->move(placed);
}

} // namespace platform
