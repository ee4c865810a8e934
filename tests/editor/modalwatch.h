// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class QWidget;

/// While alive, watches for a modal window other than `besides` and calls
/// `act` with the first one that opens (the test then starts whatever opens
/// it). Gives up after `timeoutMs`; `act` is then never called.
class ModalWatch
{
public:
    explicit ModalWatch(std::function<void(QWidget *)> act, const QWidget *besides = nullptr,
                        int timeoutMs = 10000);

    ModalWatch(const ModalWatch &) = delete;
    ModalWatch &operator=(const ModalWatch &) = delete;

private:
    void poll();

    std::function<void(QWidget *)> m_act;
    const QWidget *m_besides;
    int m_timeoutMs;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
