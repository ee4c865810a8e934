// SPDX-License-Identifier: MIT
#include "dialogs/aboutbox.h"

#include "platform/accessiblefactory.h"
#include "platform/formstyle.h"
#include "platform/windowframe.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <qdrawutil.h>

namespace {

// The one-line labels are 12 pixels high, as tall as the font, though the
// face reserves a 13-pixel line. Centred, the line loses its top row and
// keeps the descenders; the top row is empty in this face. With a wider face
// than the layout was made for, a label grows to the right rather than cut
// its text off.
QLabel *placeLabel(QLabel *label, const char *name, const QRect &geometry)
{
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(geometry);
    const int wanted = label->fontMetrics().horizontalAdvance(label->text());
    if (wanted > geometry.width())
        label->resize(wanted, geometry.height());
    return label;
}

} // namespace

QString AboutBox::webAddress()
{
    return QStringLiteral("http://kamayuki.test/");
}

QString AboutBox::mailAddress()
{
    // The address --help also gives for reports, kept once in the build.
    return QStringLiteral("mailto:" VARNHLOT_BUG_ADDRESS);
}

QString AboutBox::notice()
{
    return QStringLiteral("(C) Kamayuki Softworks");
}

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    platform::applyFormStyle(this);
    setFixedSize(184, 244);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setGeometry(8, 8, 170, 209);
    // The double bevel is drawn by eventFilter(); QFrame has no such shape.
    m_panel->setFrameShape(QFrame::NoFrame);
    m_panel->installEventFilter(this);
    platform::showAsPane(m_panel);

    auto *image = new QLabel(m_panel);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(10, 8, 150, 100);
    image->setAlignment(Qt::AlignCenter);
    // A missing picture leaves an empty space rather than stopping the box.
    image->setPixmap(QPixmap(QStringLiteral(":/images/title.png")));
    // Named for what it shows: a picture has no text of its own.
    image->setAccessibleName(QStringLiteral("凍った湖の冬の夜の絵"));

    QLabel *title
        = placeLabel(new QLabel(QStringLiteral("The ペルモア"), m_panel), "Label1", {32, 112, 89, 12});
    QLabel *name = placeLabel(new QLabel(QStringLiteral("Varnholt"), m_panel), "Label2", {40, 128, 74, 12});
    QLabel *version
        = placeLabel(new QLabel(QStringLiteral("Version 3.0"), m_panel), "Version", {8, 144, 57, 12});
    QLabel *maker = placeLabel(new QLabel(notice(), m_panel), "Copyright", {8, 160, 147, 12});
    m_webLink = new LinkLabel(webAddress(), m_panel);
    placeLabel(m_webLink, "URLLabel1", {8, 176, 155, 12});
    m_mailLink = new LinkLabel(mailAddress(), m_panel);
    placeLabel(m_mailLink, "URLLabel2", {8, 192, 159, 12});
    const QLabel *lines[] = {title, name, version, maker, m_webLink, m_mailLink}; // top to bottom
    for (LinkLabel *link : {m_webLink, m_mailLink}) {
        link->setTextColor(QColor(0, 0, 255));
        link->setExecutable(true);
    }

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setGeometry(55, 220, 75, 25);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    // Tab goes from OK to the two links and round again.
    setTabOrder(m_okButton, m_webLink);
    setTabOrder(m_webLink, m_mailLink);

    // Each line is named by its own text. A screen reader reads a dialog's
    // loose labels of three words or more as it opens, and the dialog's
    // description only where it finds none: it would read the notice alone.
    // The notice labels the maker's web link instead, which makes it no
    // loose label, and the description is all of the box's text, read once
    // as the box opens.
    maker->setBuddy(m_webLink);
    QStringList texts;
    for (const QLabel *line : lines)
        texts << line->text();
    setAccessibleDescription(texts.join(QLatin1Char(' ')));
}

void AboutBox::setLinkOpener(const LinkLabel::Opener &opener)
{
    m_webLink->setOpener(opener);
    m_mailLink->setOpener(opener);
}

void AboutBox::setVisible(bool visible)
{
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    // Placed before QDialog shows it, which also keeps QDialog from centring
    // the box over the main window instead.
    centreOnScreen(m_frameKnown ? m_frame : platform::expectedFrameMargins(this));
    // Each showing starts on OK, where Enter closes the box.
    m_okButton->setFocus();
    QDialog::setVisible(true);
    // Now the frame is real; the placement before showing had to guess it.
    platform::whenFramed(this, [this](const QMargins &frame) {
        if (!m_frameKnown || frame != m_frame) {
            m_frame = frame;
            m_frameKnown = true;
            centreOnScreen(frame);
        }
    });
}

void AboutBox::centreOnScreen(const QMargins &frame)
{
    QScreen *where = screen();
    if (!where)
        where = QGuiApplication::primaryScreen();
    if (!where)
        return;
    const QRect area = where->geometry();
    const QSize outer = size().grownBy(frame);
    // move() places a window by its outer edge.
    move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel && event->type() == QEvent::Paint) {
        // A lowered outer bevel around a raised inner one, one pixel each.
        QPainter painter(m_panel);
        const QRect outer = m_panel->rect();
        qDrawShadePanel(&painter, outer, m_panel->palette(), true, 1);
        qDrawShadePanel(&painter, outer.adjusted(1, 1, -1, -1), m_panel->palette(), false, 1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
