// SPDX-License-Identifier: MIT
#include "modalwatch.h"

#include <QApplication>
#include <QWidget>

#include <utility>

// Polls every 10 ms, from within the modal's own event loop, and hands over the first modal found.
ModalWatch::ModalWatch(std::function<void(QWidget *)> act, const QWidget *besides, int timeoutMs)
    : m_act(std::move(act)), m_besides(besides), m_timeoutMs(timeoutMs)
{
    m_clock.start();
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(10);
}

void ModalWatch::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == m_besides)
        modal = nullptr;
    if (!modal && !m_clock.hasExpired(m_timeoutMs))
        return;
    // Stopped first: m_act may spin the event loop, where another tick would call it again.
    m_timer.stop();
    if (modal)
        m_act(modal);
}
