// SPDX-License-Identifier: MIT
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QTest>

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
    return false;
}

OpenRecorder::OpenRecorder(bool answer)
{
    m_previous = LinkLabel::setOpener([this, answer](const QUrl &url) {
        opened.push_back(url);
        return answer;
    });
}

OpenRecorder::~OpenRecorder()
{
    LinkLabel::setOpener(m_previous);
}
