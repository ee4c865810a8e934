// SPDX-License-Identifier: MIT
#include "mainwindowparts.h"
#include "modalwatch.h"

#include "editor/mainwindow.h"
#include "scriptedfiledialog.h"
#include "stage/stagedocument.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

struct SeenBox {
    bool seen = false;
    QString title;
    QString text;
    QString informativeText;
    /// The informative text on one line, not broken to fit, and how its
    /// label is laid out.
    bool reasonUnbroken = false;
    QString reasonLayout;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget *parent = nullptr;
};

struct BoxRow {
    const char *name;
    const char *action;
    /// The file the dialog answers, in the test's folder.
    const char *file;
    /// The box's text, %1 the file's path.
    QString text;
    /// Below it: why, in the system's words, or where a character that is
    /// no digit is.
    QString reason;
};

void PrintTo(const BoxRow &row, std::ostream *out)
{
    *out << row.name;
}

class ErrorBox : public testing::TestWithParam<BoxRow>
{
};

// The window's own error box, not a stand-in: a failed Open or Save shows
// it, and the command returns once it is acknowledged. The message stays
// the box's text; the reason, where there is one, is its informative text.
TEST_P(ErrorBox, ShowsTheMessageAndWhyUnderTheApplicationTitle)
{
    const BoxRow &row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QString::fromUtf8(row.file));
    QFile broken(dir.filePath(u"broken.st2"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly) && broken.write("123x") == 4);
    broken.close();
    // Two rows and a line end: the line ends at the third row's first cell.
    QFile cut(dir.filePath(u"short.st2"_s));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly) && cut.write(QByteArray(44, '3') + "\r\n") == 46);
    cut.close();
    // The last cell, the longest place a character can have.
    QFile lastCell(dir.filePath(u"lastcell.st2"_s));
    ASSERT_TRUE(lastCell.open(QIODevice::WriteOnly) && lastCell.write(QByteArray(483, '3') + "\r\n") == 485);
    lastCell.close();
    {
        MainWindow window;
        DialogScript script;
        script.answers.push_back(file);
        window.setFileDialogs(std::make_unique<ScriptedFileDialog>(u"openDialog"_s, &script),
                              std::make_unique<ScriptedFileDialog>(u"saveDialog"_s, &script));

        SeenBox box;
        ModalWatch watch([&box](QWidget *modal) {
            auto *messageBox = qobject_cast<QMessageBox *>(modal);
            if (!messageBox) {
                modal->close();
                return;
            }
            const QString reason = messageBox->informativeText();
            const QList<QLabel *> labels = messageBox->findChildren<QLabel *>();
            const auto shown = std::find_if(labels.begin(), labels.end(), [&reason](const QLabel *label) {
                return label->text() == reason;
            });
            bool unbroken = false;
            QString layout = u"no label shows it"_s;
            if (shown != labels.end()) {
                const QLabel &label = **shown;
                const QFontMetrics metrics = label.fontMetrics();
                // As wide as the text on one line: nothing wrapped.
                unbroken = label.width() >= metrics.horizontalAdvance(reason);
                layout = u"%1 wide for a line %2 wide"_s.arg(label.width())
                             .arg(metrics.horizontalAdvance(reason));
            }
            box = {true,
                   messageBox->windowTitle(),
                   messageBox->text(),
                   reason,
                   unbroken,
                   layout,
                   messageBox->icon(),
                   messageBox->standardButtons(),
                   messageBox->parentWidget()};
            messageBox->button(QMessageBox::Ok)->click();
        });
        windowparts::action(window, row.action)->trigger();

        ASSERT_TRUE(box.seen) << "no message box";
        EXPECT_EQ(box.title, u"Varnhlot3"_s);
        EXPECT_EQ(box.text, row.text.contains(u"%1"_s) ? row.text.arg(file) : row.text);
        EXPECT_EQ(box.informativeText, row.reason);
        EXPECT_TRUE(box.reasonUnbroken)
            << "the informative text is broken into lines to fit: " << box.reasonLayout.toStdString();
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(box.parent, &window);
        EXPECT_EQ(script.asked.size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ErrorBox,
    testing::Values(BoxRow{"OpenOfAMissingFile", "openStageAction", "missing.st2",
                           u"ファイル %1 は開けません."_s, u"ファイルがありません"_s},
                    BoxRow{"OpenOfAFolder", "openStageAction", ".", u"ファイル %1 は開けません."_s,
                           u"フォルダーです"_s},
                    // A character that is no digit: where it is, counted as --check
                    // counts it, and the cell it stands for.
                    BoxRow{"OpenOfNoStage", "openStageAction", "broken.st2", u"'x' は整数ではありません."_s,
                           u"4文字目, 1行 4列のマス"_s},
                    BoxRow{"OpenOfAStageCutShort", "openStageAction", "short.st2",
                           u"'\u240D' は整数ではありません."_s, u"45文字目, 3行 1列のマス"_s},
                    BoxRow{"OpenOfAStageCutAtItsLastCell", "openStageAction", "lastcell.st2",
                           u"'\u240D' は整数ではありません."_s, u"484文字目, 22行 22列のマス"_s},
                    BoxRow{"SaveIntoAMissingFolder", "saveStageAsAction", "nowhere/new.st2",
                           u"ファイル %1 を作成できません."_s, u"フォルダーがありません"_s}),
    [](const testing::TestParamInfo<BoxRow> &info) { return std::string(info.param.name); });

} // namespace
