// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

/// Says a short message to a screen reader at once: what a key or a click
/// just did where the focus does not move, so nothing else would be read
/// (a chip placed, a chip picked on the map, a new stage, a stage opened or
/// saved).
///
/// It is an empty widget of no size that assistive technology sees as a
/// notification named by the message, which never claims to be on the
/// screen. Each message hides it and shows it again, and a screen reader
/// reads a notification as the event of its showing comes (Orca also keeps
/// it in its list of notifications). A name change alone would not do:
/// Orca passes over name changes of table cells and of hidden objects.
///
/// Nothing is drawn and it never takes the focus; without assistive
/// technology it costs a hide and a show.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent);

    /// Says `message`, even when it is the same as the last one.
    void say(const QString &message);

    /// What was said last.
    QString message() const { return accessibleName(); }
};

// What is said, in the program's words.

/// "灯油を置きました 5行 3列": chip `code` placed at a cell, whose row and
/// column are counted from 1 as the map's cells describe themselves.
QString placedMessage(int code, int column, int row);
/// "灯油を選びました".
QString pickedMessage(int code);
/// After New, which puts chip 0 back.
QString newStageMessage();
/// "ice3.st2 を開きました GO!チップを選びました": the stage at `path` opened,
/// named by the last part of its path as the path field shows it; Open
/// puts chip 0 back too.
QString openedStageMessage(const QString &path);
/// "ice3.st2 を保存しました": the stage written to `path`.
QString savedStageMessage(const QString &path);
