// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <vector>

#include "dialogs/linklabel.h"

/// Runs the event loop until pred() holds or timeoutMs has passed.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 2000);

/// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QObject *watched);
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

/// Stands in for the desktop while alive: records every URL a link label
/// asks to open and answers with `answer`.
class OpenRecorder
{
public:
    explicit OpenRecorder(bool answer = true);
    ~OpenRecorder();
    OpenRecorder(const OpenRecorder &) = delete;
    OpenRecorder &operator=(const OpenRecorder &) = delete;

    std::vector<QUrl> opened;

private:
    LinkLabel::Opener m_previous;
};
