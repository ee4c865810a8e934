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

/// Records every URL the opener it hands out is asked to open, and answers
/// with `answer`. Give the opener to a label (LinkLabel::setOpener) or an
/// about box (AboutBox::setLinkOpener); the recorder must outlive them.
class OpenRecorder
{
public:
    explicit OpenRecorder(bool answer = true) : m_answer(answer) { }
    OpenRecorder(const OpenRecorder &) = delete;
    OpenRecorder &operator=(const OpenRecorder &) = delete;

    LinkLabel::Opener opener();

    std::vector<QUrl> opened;

private:
    bool m_answer;
};

/// Takes the desktop's place for web and mail addresses while it lives:
/// QDesktopServices::openUrl hands them here instead of starting a browser
/// or a mail program. main() makes the one the tests use.
class DesktopStandIn : public QObject
{
    Q_OBJECT

public:
    DesktopStandIn();
    ~DesktopStandIn() override;
    DesktopStandIn(const DesktopStandIn &) = delete;
    DesktopStandIn &operator=(const DesktopStandIn &) = delete;

    /// The one main() made.
    static DesktopStandIn &instance();

    std::vector<QUrl> opened;

public slots:
    void openUrl(const QUrl &url);
};
