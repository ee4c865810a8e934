// SPDX-License-Identifier: MIT
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QEvent>
#include <QTest>

// Waits on the event loop, counts paints and catches opened links for the dialog tests. Links
// reach an opened list either through a recorder's opener or through URL handlers registered with
// Qt. Only one DesktopStandIn may live at a time, and instance() needs it alive.
bool waitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

PaintCounter::PaintCounter(QObject *watched)
{
    watched->installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++count;
    // Returning false lets the event go on to the watched object, so it still paints.
    return false;
}

LinkLabel::Opener OpenRecorder::opener()
{
    return [this](const QUrl &url) {
        opened.push_back(url);
        return m_answer;
    };
}

namespace {

DesktopStandIn *theStandIn = nullptr;

const char *const kDesktopSchemes[] = {"http", "https", "mailto"};

} // namespace

DesktopStandIn::DesktopStandIn()
{
    Q_ASSERT(!theStandIn);
    theStandIn = this;
    // Qt looks the slot up by this string at run time, so it must match openUrl's name.
    for (const char *scheme : kDesktopSchemes)
        QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "openUrl");
}

DesktopStandIn::~DesktopStandIn()
{
    for (const char *scheme : kDesktopSchemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    theStandIn = nullptr;
}

DesktopStandIn &DesktopStandIn::instance()
{
    Q_ASSERT(theStandIn);
    return *theStandIn;
}

void DesktopStandIn::openUrl(const QUrl &url)
{
    opened.push_back(url);
}
