// SPDX-License-Identifier: MIT
#include "dialogs/readmewindow.h"
#include "platform/formstyle.h"
#include "stage/chips.h"
#include "testsupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Checks the read-me dialog's look, first position and layout, that its text mentions the chips,
// menus and keys a user needs, and that typed text, size and position survive closing. Where a
// test calls exec(), it first queues a zero-delay timer, because exec() blocks in its own event
// loop until the dialog closes. The timer's lambda does its work inside that loop and has to close
// the form, or the test would never go on.
TEST(ReadMeForm, WindowAndMemo)
{
    ReadMeWindow form;
    EXPECT_EQ(form.objectName(), QStringLiteral("ReadMeForm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("必ずお読みください"));
    EXPECT_FALSE(form.isVisible()) << "built hidden";
    EXPECT_EQ(form.font().pixelSize(), 12);
    EXPECT_EQ(form.palette().color(QPalette::Window), platform::buttonFaceColor());
    EXPECT_NE(form.minimumSize(), form.maximumSize()) << "the user can resize it";

    QPlainTextEdit *memo = form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo, form.memo());
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(memo->isReadOnly());

    // Filled in by the lambda while the window is up and compared after exec() has returned.
    QRect outer, client, memoRect;
    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        outer = form.frameGeometry();
        client = form.rect();
        memoRect = memo->geometry();
        form.close();
    });
    form.exec();
    // The test platform puts a thin frame round windows; the outer edge counts.
    EXPECT_EQ(outer, QRect(202, 103, 640, 480));
    EXPECT_EQ(memoRect, client) << "the memo fills the window";

    // A bigger window keeps the memo filling it.
    form.show();
    form.resize(700, 500);
    // Lets pending resize and layout events be handled before the memo's geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(memo->geometry(), QRect(0, 0, 700, 500));
    form.close();
}

TEST(ReadMeForm, TextCoversWhatTheUserNeeds)
{
    ReadMeWindow form;
    const QString text = form.memo()->toPlainText();
    // Chip names exactly as the palette's label shows them.
    for (int code = 0; code < stage::kChipCount; ++code) {
        // Adds the chip code to a failure message, which would otherwise not tell which round of
        // the loop failed.
        SCOPED_TRACE(code);
        EXPECT_TRUE(text.contains(stage::chipName(code))) << stage::chipName(code).toStdString();
    }
    for (const char *phrase :
         {".st2", "チップリスト", "選択中のチップ", "ファイル(F)", "新規作成(N)", "開く(O)", "上書き保存(S)",
          "名前を付けて保存(A)", "終了(X)", "その他(O)", "ReadMe(R)", "バージョン情報(V)", "ベストスコア",
          "varnhlot3 ファイル名.st2", "ダブルクリック", "ドロップ",
          // The keys, for a user without a mouse.
          "Tab キー", "矢印キー", "Home キー", "End キー", "スペースキー", "Enter キー", "数字キー"}) {
        SCOPED_TRACE(phrase);
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase)));
    }
    // The menus show access keys, never the raw '&'.
    EXPECT_FALSE(text.contains(QLatin1Char('&')));
}

TEST(ReadMeForm, TypedTextSurvivesClosingAndReopening)
{
    ReadMeWindow form;
    QPlainTextEdit *memo = form.memo();
    const QString original = memo->toPlainText();

    bool escapeClosed = false;
    QTimer::singleShot(0, &form, [&] {
        memo->setFocus();
        // Typing at the end makes the expected text simply the original followed by the note.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QStringLiteral("my note"));
        // Escape while typing closes the window, as it closes any dialog.
        QTest::keyClick(memo, Qt::Key_Escape);
        QCoreApplication::processEvents();
        // Recorded before the close() below, which ends exec() even if Escape did nothing. Without
        // this flag both outcomes would look the same afterwards.
        escapeClosed = !form.isVisible();
        form.close();
    });
    form.exec();
    EXPECT_TRUE(escapeClosed) << "Escape in the memo left the window open";
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(memo->toPlainText(), original + QStringLiteral("my note"));

    QString seenOnReopen;
    QTimer::singleShot(0, &form, [&] {
        seenOnReopen = form.memo()->toPlainText();
        form.close();
    });
    form.exec();
    EXPECT_EQ(form.memo(), memo) << "the same memo is reused";
    EXPECT_EQ(seenOnReopen, original + QStringLiteral("my note"));
}

TEST(ReadMeForm, KeepsTheUsersSizeBetweenShowings)
{
    ReadMeWindow form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.resize(500, 300);
    form.move(50, 60);
    form.close();
    // The second showing must not go back to the initial placement that WindowAndMemo checks, 640
    // by 480 at (202, 103).
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(500, 300));
    // move() and pos() both count from the outer frame, so the values agree whatever the frame's
    // thickness.
    EXPECT_EQ(form.pos(), QPoint(50, 60));
    form.close();
}

} // namespace
