// SPDX-License-Identifier: MIT
#include "dialogs/aboutbox.h"
#include "dialogs/linklabel.h"
#include "platform/formstyle.h"
#include "testsupport.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The maker's notice and addresses, as the box shows them.
const QString kNotice = QStringLiteral("(C) Kamayuki Softworks");
// Each address serves as the caption expected in the control table and, wrapped in QUrl, as the
// URL expected at the opener, so a change here moves both checks together.
const QString kWebAddress = QStringLiteral("http://kamayuki.test/");
const QString kMailAddress = QStringLiteral("mailto:info@kamayuki.test");

// One expected control of the box. The name is the Qt object name it is looked up by, the parent
// is the object name of the widget that must hold it, and the geometry is in that parent's
// coordinates. The width is exact for the button and for rows without text, but a minimum for
// labels.
struct ControlRow {
    std::string name;
    const char *parent;
    QRect geometry;
    QString text; // empty: no text to check
};

class AboutBoxControls : public ::testing::TestWithParam<ControlRow>
{
};

// Pixels of an image that differ visibly from white; antialiasing leaves
// fringes a level or two off white that nobody can see.
int visibleInk(const QImage &image)
{
    // A pixel counts as soon as one channel falls below 240. Pure blue (0, 0, 255) has a minimum
    // of 0 and counts, so the coloured links are measured like black text, while a fringe of (245,
    // 245, 245) does not. The comparison adds 0 or 1.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            ink += qMin(qMin(qRed(c), qGreen(c)), qBlue(c)) < 240;
        }
    }
    return ink;
}

// The label's text as the label shows it, clipped to its box.
int shownInk(QLabel &label)
{
    // The image has exactly the label's size, so whatever the label would cut off is missing here
    // too.
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // DrawChildren alone leaves out DrawWindowBackground, so the white fill stays behind the text.
    // A background with a channel below 240 would otherwise count as ink in every pixel.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return visibleInk(image);
}

// The same text drawn with room all round. Both are drawn on whole-pixel
// baselines, so the glyphs come out the same and only clipping differs.
int wholeInk(const QLabel &label)
{
    const QFontMetrics fm(label.font());
    // The 20 extra pixels make a margin of 10 on each side, room for glyphs that reach beyond
    // their advance width or the font's height.
    QImage image(fm.horizontalAdvance(label.text()) + 20, fm.height() + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(label.font());
    // The label's own text colour is needed because the ink threshold depends on colour: the same
    // glyph edges in another colour could give another count.
    painter.setPen(label.palette().color(QPalette::WindowText));
    // drawText() with a point takes the baseline, not the top edge, so the ascent is added to the
    // margin of 10 to put the top of the line at y = 10.
    painter.drawText(QPoint(10, 10 + fm.ascent()), label.text());
    painter.end();
    return visibleInk(image);
}

// Builds a fresh box for each row and checks one control. The checks branch by kind: rows without
// text stop after the width, the button after its caption and width, and what is left must be a
// label, which is also measured for clipped text.
TEST_P(AboutBoxControls, SitWhereTheLayoutSays)
{
    const ControlRow &row = GetParam();
    AboutBox box;
    auto *w = box.findChild<QWidget *>(QString::fromStdString(row.name));
    // Fatal checks, because both pointers are dereferenced right after.
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(row.parent));
    EXPECT_EQ(w->pos(), row.geometry.topLeft());
    EXPECT_EQ(w->height(), row.geometry.height());
    // The panel and the picture have no text in the table, so their width must match exactly.
    if (row.text.isEmpty()) {
        EXPECT_EQ(w->width(), row.geometry.width());
        return;
    }
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        EXPECT_EQ(button->text(), row.text);
        EXPECT_EQ(w->width(), row.geometry.width());
        return;
    }
    auto *label = qobject_cast<QLabel *>(w);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), row.text);
    // A label may grow to the right for a wider face, never shrink, and it
    // must stay inside the panel's bevel.
    EXPECT_GE(w->width(), row.geometry.width());
    // QRect::right() is the last column inside, left + width - 1. In the panel, 170 wide, the
    // limit is 167, which keeps columns 168 and 169 free. URLLabel2 at its table width ends at 8 +
    // 159 - 1 = 166, so it has one pixel left to grow.
    EXPECT_LE(w->geometry().right(), w->parentWidget()->width() - 3) << "runs into the bevel";
    const int whole = wholeInk(*label);
    // Without this, a caption drawn in an invisible colour would give 0 on both sides and pass the
    // comparison below.
    EXPECT_GT(whole, 0);
    EXPECT_EQ(shownInk(*label), whole) << "part of the text is cut off";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ControlRow. It makes a failure name the row instead of dumping the struct's bytes.
void PrintTo(const ControlRow &row, std::ostream *os)
{
    *os << row.name;
}

// The row name doubles as the suffix of the test name, so it must be unique and hold only
// characters GoogleTest accepts there. An empty {} as the last member gives an empty QString,
// which the test takes as no text to check.
INSTANTIATE_TEST_SUITE_P(
    Table, AboutBoxControls,
    ::testing::Values(ControlRow{"Panel1", "AboutBox", {8, 8, 170, 209}, {}},
                      ControlRow{"Image1", "Panel1", {10, 8, 150, 100}, {}},
                      ControlRow{"Label1", "Panel1", {32, 112, 89, 12}, QStringLiteral("The ペルモア")},
                      ControlRow{"Label2", "Panel1", {40, 128, 74, 12}, QStringLiteral("Varnholt")},
                      ControlRow{"Version", "Panel1", {8, 144, 57, 12}, QStringLiteral("Version 3.0")},
                      ControlRow{"Copyright", "Panel1", {8, 160, 147, 12}, kNotice},
                      ControlRow{"URLLabel1", "Panel1", {8, 176, 155, 12}, kWebAddress},
                      ControlRow{"URLLabel2", "Panel1", {8, 192, 159, 12}, kMailAddress},
                      ControlRow{"OKButton", "AboutBox", {55, 220, 75, 25}, QStringLiteral("OK")}),
    [](const ::testing::TestParamInfo<ControlRow> &info) { return info.param.name; });

// Checks the box as its constructor leaves it, without showing it. Equal minimum, maximum and
// current sizes are what pin the window to 184 by 244.
TEST(AboutBox, WindowSettings)
{
    AboutBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_FALSE(box.isVisible()) << "built hidden";
    EXPECT_EQ(box.size(), QSize(184, 244));
    EXPECT_EQ(box.minimumSize(), QSize(184, 244)) << "the user cannot resize it";
    EXPECT_EQ(box.maximumSize(), QSize(184, 244)) << "the user cannot resize it";
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(box.font().pixelSize(), 12);
    EXPECT_EQ(box.palette().color(QPalette::Window), platform::buttonFaceColor());

    // Both links must be set up alike; SCOPED_TRACE tells which of them failed.
    for (const char *name : {"URLLabel1", "URLLabel2"}) {
        SCOPED_TRACE(name);
        auto *link = box.findChild<LinkLabel *>(QLatin1String(name));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->textColor(), QColor(0, 0, 255));
        EXPECT_TRUE(link->executable());
        EXPECT_TRUE(link->hotTrack());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    }

    auto *ok = box.findChild<QPushButton *>(QStringLiteral("OKButton"));
    ASSERT_NE(ok, nullptr);
    // The default button is what Return triggers in a dialog when the focused widget does not take
    // the key.
    EXPECT_TRUE(ok->isDefault());
}

// The label must exist even when no picture is linked in, so it is looked up before the test may
// skip. With a picture, the pixmap must fill the 150 by 100 that the control table gives Image1.
TEST(AboutBox, ShowsTheTitlePictureWhenTheProgramHasOne)
{
    AboutBox box;
    auto *image = box.findChild<QLabel *>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    if (!QFile::exists(QStringLiteral(":/images/title.png")))
        GTEST_SKIP() << "no title picture linked in; the box is built without it";
    EXPECT_EQ(image->pixmap().size(), QSize(150, 100));
}

// ---- showing and closing -------------------------------------------------

enum class CloseBy { ReturnKey, EnterKey, ClickOK };

// One way to close the box, with the name used as the test's suffix.
struct CloseCase {
    std::string name;
    CloseBy how;
};

// Whatever the control table of a box is, as text, to compare two showings.
QStringList snapshot(const AboutBox &box)
{
    // One line of text per descendant widget, in the order findChildren() returns them. Two
    // snapshots are equal only if the same widgets come in the same order with the same name,
    // geometry, visibility and content. The pixmap enters by its cache key, which changes when the
    // pixmap is replaced or altered.
    QStringList rows;
    for (const QWidget *w : box.findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<const QLabel *>(w))
            text = label->text() + QStringLiteral(" pixmap=%1").arg(label->pixmap().cacheKey());
        else if (auto *button = qobject_cast<const QPushButton *>(w))
            text = button->text();
        const QRect g = w->geometry();
        // isVisibleTo() asks whether the widget would be visible if the box were. The snapshots
        // are taken while the box is hidden, when isVisible() would be false for every child and
        // tell nothing. The caption goes in as the last argument, so a percent sign in it cannot
        // be taken for a place marker.
        rows << QStringLiteral("%1 %2,%3 %4x%5 %6 %7")
                    .arg(w->objectName())
                    .arg(g.x())
                    .arg(g.y())
                    .arg(g.width())
                    .arg(g.height())
                    .arg(w->isVisibleTo(&box))
                    .arg(text);
    }
    return rows;
}

void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name;
}

// Holds the step that differs between the cases, so the test body stays the same for the two keys
// and the click.
class AboutBoxCloses : public ::testing::TestWithParam<CloseCase>
{
protected:
    void close(AboutBox &box)
    {
        switch (GetParam().how) {
        case CloseBy::ReturnKey:
        case CloseBy::EnterKey: {
            const Qt::Key key = GetParam().how == CloseBy::ReturnKey ? Qt::Key_Return : Qt::Key_Enter;
            // Keys go to the focused widget, as from a real keyboard, so the way from there to the
            // default button is tested too. The box itself is the fallback when nothing in it has
            // the focus.
            QWidget *target = box.focusWidget() ? box.focusWidget() : &box;
            QTest::keyClick(target, key);
            break;
        }
        case CloseBy::ClickOK:
            QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("OKButton")), Qt::LeftButton);
            break;
        }
    }
};

// Shows the same object twice. The snapshot from before the first showing is the reference for
// both rounds, so a change left behind by either one is caught.
TEST_P(AboutBoxCloses, WithResultOKAndReopensTheSame)
{
    AboutBox box;
    const QStringList before = snapshot(box);
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        bool sawIt = false;
        QRect frame;
        // exec() blocks until the box closes, so the checks made while it is open are queued
        // beforehand and run in the dialog's own event loop. The lambda must end by closing the
        // box, or exec() would not return.
        QTimer::singleShot(0, &box, [&] {
            sawIt = box.isVisible() && QApplication::activeModalWidget() == &box;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
            // The position is read while the box is on the screen and compared after it has
            // closed.
            frame = box.frameGeometry();
            close(box);
        });
        const int result = box.exec();
        EXPECT_TRUE(sawIt) << "not shown modally";
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_FALSE(box.isVisible());
        const QRect screen = box.screen()->geometry();
        // manhattanLength() adds the horizontal and vertical distances, so 2 allows one pixel of
        // rounding in each direction.
        EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 2) << "not centred";
        EXPECT_EQ(snapshot(box), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxCloses,
                         ::testing::Values(CloseCase{"ReturnKey", CloseBy::ReturnKey},
                                           CloseCase{"EnterKey", CloseBy::EnterKey},
                                           CloseCase{"ClickOK", CloseBy::ClickOK}),
                         [](const ::testing::TestParamInfo<CloseCase> &info) { return info.param.name; });

// The press is made while the box is open, and what it caused is recorded in the variables below
// and checked after exec() has returned.
TEST(AboutBox, LinkThatCannotOpenLeavesTheBoxAsItIs)
{
    OpenRecorder recorder(false);
    AboutBox box;
    box.setLinkOpener(recorder.opener());
    auto *mail = box.findChild<LinkLabel *>(QStringLiteral("URLLabel2"));
    ASSERT_NE(mail, nullptr);

    bool stillOpen = false;
    QWidget *modal = nullptr;
    QColor pressedColour;
    QTimer::singleShot(0, &box, [&] {
        // sendEvent() delivers at once, so the colour can be read on the next line. No release
        // follows, which is why the pushed red is what is expected.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), mail->mapToGlobal(QPointF(3, 3)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(mail, &press);
        pressedColour = mail->textColor();
        // An error box the press set going, from a posted call or a timer
        // due at once, comes before a timer the test starts after it.
        bool settled = false;
        QTimer::singleShot(0, &box, [&settled] { settled = true; });
        EXPECT_TRUE(QTest::qWaitFor([&settled] { return settled; }));
        stillOpen = box.isVisible();
        // This has to be read before OK is clicked, since afterwards no modal widget would be left
        // to compare with the box.
        modal = QApplication::activeModalWidget();
        QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened[0], QUrl(kMailAddress));
    EXPECT_EQ(pressedColour, QColor(255, 0, 0));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(modal, &box) << "something else came up over the box";
}

// Follows the desktop's list as it grows: 2 after the first round, still 2 while the recorder is
// set, 3 after the other box's link, and 5 once the empty opener has been set.
TEST(AboutBox, BothLinksOpenThroughTheBoxsOpener)
{
    AboutBox box;
    // Presses the web link, then the mail link, the order of the expected vector. A failing ASSERT
    // in here leaves only the lambda, not the test.
    const auto pressBoth = [&box] {
        for (const char *name : {"URLLabel1", "URLLabel2"}) {
            auto *link = box.findChild<LinkLabel *>(QLatin1String(name));
            ASSERT_NE(link, nullptr);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), link->mapToGlobal(QPointF(3, 3)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(link, &press);
        }
    };
    const std::vector<QUrl> both{QUrl(kWebAddress), QUrl(kMailAddress)};
    DesktopStandIn &desktop = DesktopStandIn::instance();
    desktop.opened.clear();

    // As built, the desktop opens them.
    pressBoth();
    EXPECT_EQ(desktop.opened, both);

    OpenRecorder recorder;
    box.setLinkOpener(recorder.opener());
    pressBoth();
    EXPECT_EQ(recorder.opened, both);
    EXPECT_EQ(desktop.opened.size(), 2u) << "the desktop was asked as well";

    // Another box keeps the desktop's handler.
    AboutBox other;
    // This box is built after the first one was given its recorder, so an opener kept in common by
    // all boxes would show up here.
    auto *web = other.findChild<LinkLabel *>(QStringLiteral("URLLabel1"));
    ASSERT_NE(web, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), web->mapToGlobal(QPointF(3, 3)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(web, &press);
    EXPECT_EQ(recorder.opened.size(), 2u);
    EXPECT_EQ(desktop.opened.size(), 3u);

    box.setLinkOpener({});
    pressBoth();
    EXPECT_EQ(recorder.opened.size(), 2u);
    EXPECT_EQ(desktop.opened.size(), 5u) << "an empty opener puts the desktop back";
}

// Each line is named by its own text, the two links are links, and a
// screen reader that opens the box reads all of its text once: Orca reads a
// dialog's loose labels (no relation to anything) of three words or more,
// each name once, and its description only where it finds none.
TEST(AboutBox, EachLineIsNamedByItsTextAndAScreenReaderReadsAllOfItOnce)
{
    AboutBox box;
    QList<QLabel *> labels;
    for (QLabel *label : box.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            labels << label;
    // The six are the four plain lines and the two links. The picture's label has no text and was
    // left out above.
    ASSERT_EQ(labels.size(), 6);
    // Sorted from top to bottom, since the description is expected in reading order whatever order
    // the labels were created in. The y values can be compared because the six share one parent.
    std::sort(labels.begin(), labels.end(), [](const QLabel *a, const QLabel *b) { return a->y() < b->y(); });

    QStringList texts;
    QStringList loose;
    for (QLabel *label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        texts << label->text();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), label->text());
        const bool link = qobject_cast<LinkLabel *>(label) != nullptr;
        EXPECT_EQ(iface->role(), link ? QAccessible::Link : QAccessible::StaticText);
        const QString name = iface->text(QAccessible::Name);
        if (!link && iface->relations().isEmpty() && name.split(u' ', Qt::SkipEmptyParts).size() >= 3
            && !loose.contains(name))
            loose << name;
    }
    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(&box);
    // If the notice were loose, it alone would be read and the comparison would fail. The test
    // therefore needs the notice to have a relation, and the dialog's description to hold all six
    // lines joined by spaces.
    const QString said = loose.isEmpty() ? dialog->text(QAccessible::Description) : loose.join(u' ');
    EXPECT_EQ(said, texts.join(u' '));
}

// The links are reached from OK with Tab and opened by Enter or Space;
// each showing starts on OK, where Enter still closes the box.
TEST(AboutBox, TabReachesTheLinksFromOKAndTheirKeysOpenThem)
{
    OpenRecorder recorder;
    AboutBox box;
    box.setLinkOpener(recorder.opener());
    auto *ok = box.findChild<QPushButton *>(QStringLiteral("OKButton"));
    auto *web = box.findChild<LinkLabel *>(QStringLiteral("URLLabel1"));
    auto *mail = box.findChild<LinkLabel *>(QStringLiteral("URLLabel2"));
    ASSERT_TRUE(ok && web && mail);

    // Two showings of one box: the first ends with the focus on the mail link, so the second
    // proves that the focus is put back on OK.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        std::vector<QWidget *> focused;
        QTimer::singleShot(0, &box, [&] {
            // Until the window is active, QApplication::focusWidget() may be null, and the keys
            // below would have no target.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            // Notes the focus, then presses Tab, four times: OK, web, mail, OK. The fourth Tab
            // moves on to the web link, where the next steps begin.
            for (int i = 0; i < 4; ++i) {
                focused.push_back(QApplication::focusWidget());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            // Now on the web link: each key opens it and leaves the box open.
            QTest::keyClick(web, Qt::Key_Return);
            QTest::keyClick(web, Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClick(web, Qt::Key_Space);
            // Sent straight to the mail link while the focus stays on the web link, which is why
            // the Shift+Tab below starts from there.
            QTest::keyClick(mail, Qt::Key_Space);
            EXPECT_TRUE(box.isVisible());
            // Shift+Tab goes back round; the last showing ends on a link.
            QTest::keyClick(web, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), ok);
            QTest::keyClick(ok, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), mail);
            // Closed by a call because the focus is on a link, where Enter would open the link
            // instead of closing the box.
            box.accept();
        });
        EXPECT_EQ(box.exec(), QDialog::Accepted);
        EXPECT_EQ(focused, (std::vector<QWidget *>{ok, web, mail, ok}));
    }
    const QUrl webUrl(kWebAddress);
    const QUrl mailUrl(kMailAddress);
    // One showing gives three web openings (Return, Enter, Space) and one mail opening, so two
    // showings give eight entries in this order.
    EXPECT_EQ(recorder.opened,
              (std::vector<QUrl>{webUrl, webUrl, webUrl, mailUrl, webUrl, webUrl, webUrl, mailUrl}));
}

} // namespace
