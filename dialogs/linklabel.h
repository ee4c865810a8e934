// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QLabel>

#include <functional>

class QUrl;

/// A label that shows a link and can open it.
///
/// With hotTrack on, the text turns hotColor under the pointer and
/// pushedColor while a mouse button is held on it; with executable on, a
/// press opens the caption as a URL, once for a double or triple click
/// (platform::clicksequence). The pointer over it is the system's
/// pointing hand. The text colour is the palette's WindowText, so
/// setTextColor() is how a window makes the link blue.
///
/// From the keyboard it is a link too: Tab reaches it, a focus frame shows
/// it has the focus, and Enter or Space opens it as a press does. Assistive
/// technology sees a link named by its caption, which its press action
/// opens.
class LinkLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool executable READ executable WRITE setExecutable)
    Q_PROPERTY(bool hotTrack READ hotTrack WRITE setHotTrack)
    Q_PROPERTY(QColor hotColor READ hotColor WRITE setHotColor)
    Q_PROPERTY(QColor pushedColor READ pushedColor WRITE setPushedColor)
    Q_PROPERTY(QColor savedColor READ savedColor)

public:
    /// Opens a URL; returns whether it could. The label ignores the answer.
    using Opener = std::function<bool(const QUrl &)>;

    explicit LinkLabel(QWidget *parent = nullptr);
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

    bool executable() const { return m_executable; }
    void setExecutable(bool on);

    bool hotTrack() const { return m_hotTrack; }
    void setHotTrack(bool on);

    QColor hotColor() const { return m_hotColor; }
    void setHotColor(const QColor &color);

    QColor pushedColor() const { return m_pushedColor; }
    void setPushedColor(const QColor &color);

    /// The text colour remembered when the pointer last entered the label.
    QColor savedColor() const { return m_savedColor; }

    /// The colour the text is drawn in (the palette's WindowText).
    QColor textColor() const;
    void setTextColor(const QColor &color);

    /// Replaces the way this label opens its caption; by default it asks the
    /// desktop's handler for the URL. An empty function puts the default
    /// back. Other labels keep their own.
    void setOpener(Opener opener);

    /// Opens the caption, when executable, as a press does.
    void open();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_executable = false;
    bool m_hotTrack = true;
    QColor m_savedColor;
    QColor m_hotColor{0, 255, 255};
    QColor m_pushedColor{255, 0, 0};
    Opener m_opener;
};
