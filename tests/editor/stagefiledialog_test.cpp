// SPDX-License-Identifier: MIT
#include "mainwindowparts.h"
#include "modalwatch.h"

#include "editor/mainwindow.h"
#include "editor/stagefiledialog.h"
#include "platform/idletimer.h"
#include "stage/stagedocument.h"
#include "tests/stage/stagetestdata.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

struct DialogRow {
    std::string name;
    QFileDialog::AcceptMode mode;
    QString offered;     // the name in the file-name box the first time
    const char *typed;   // typed into the box, in the scratch folder
    const char *chosen;  // the file the dialog returns, in the scratch folder
    bool exists = false; // `typed` is an existing file
};

void PrintTo(const DialogRow &row, std::ostream *os)
{
    *os << row.name;
}

// What the dialog looked like while it was open.
struct SeenDialog {
    bool seen = false;
    QString objectName;
    QStringList nameFilters;
    QString defaultSuffix;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = true;
    QString fileName; // in the file-name box
    QString directory;
    QStringList texts; // of the file-name label and the buttons
};

SeenDialog look(QFileDialog *dialog)
{
    SeenDialog seen;
    seen.seen = true;
    seen.objectName = dialog->objectName();
    seen.nameFilters = dialog->nameFilters();
    seen.defaultSuffix = dialog->defaultSuffix();
    seen.fileMode = dialog->fileMode();
    seen.acceptMode = dialog->acceptMode();
    seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    if (auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s))
        seen.fileName = edit->text();
    seen.directory = dialog->directory().absolutePath();
    if (auto *label = dialog->findChild<QLabel *>(u"fileNameLabel"_s))
        seen.texts.append(label->text());
    if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
        for (QAbstractButton *button : buttons->buttons())
            seen.texts.append(button->text());
    return seen;
}

QAbstractButton *acceptButton(QFileDialog *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    if (!buttons)
        return nullptr;
    for (QAbstractButton *button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return button;
    return nullptr;
}

bool hasJapanese(const QString &text)
{
    for (QChar ch : text)
        if ((ch >= u'\u3040' && ch <= u'\u30ff') || (ch >= u'\u4e00' && ch <= u'\u9fff'))
            return true;
    return false;
}

class StageFileDialogRun : public ::testing::TestWithParam<DialogRow>
{
};

// Qt's own dialog, driven as a person would: type a name, press the accept
// button; then open it again and cancel.
TEST_P(StageFileDialogRun, ReturnsTheTypedFileAndOffersItNextTime)
{
    const DialogRow &row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString typed = dir.filePath(QString::fromUtf8(row.typed));
    const QString chosen = dir.filePath(QString::fromUtf8(row.chosen));
    if (row.exists) {
        ASSERT_TRUE(stagetest::writeBytes(typed, "old"));
    }

    StageFileDialog dialog(nullptr, row.mode, u"StageDialog"_s, row.offered);
    SeenDialog first;
    QString otherModal; // a question the dialog should not have asked
    std::optional<ModalWatch> questionWatch;
    ModalWatch watch([&](QWidget *modal) {
        auto *fileDialog = qobject_cast<QFileDialog *>(modal);
        if (!fileDialog) {
            modal->close();
            return;
        }
        first = look(fileDialog);
        // Anything modal that turns up on top of the dialog is a question
        // it should not ask: note it and say no.
        questionWatch.emplace(
            [&otherModal](QWidget *extra) {
                otherModal = extra->metaObject()->className();
                extra->close();
            },
            fileDialog, 2000);
        fileDialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(typed);
        if (QAbstractButton *accept = acceptButton(fileDialog))
            accept->click();
        // Still open: it did not take the name (or asked and was told no).
        // Closed, so that the test fails rather than waits.
        if (fileDialog->isVisible())
            fileDialog->reject();
    });
    const std::optional<QString> result = dialog.execute();

    ASSERT_TRUE(first.seen) << "no file dialog";
    EXPECT_EQ(first.objectName, u"StageDialog"_s);
    EXPECT_EQ(first.nameFilters, QStringList{u"ペルモアステージ定義ファイル２(*.st2)"_s});
    EXPECT_EQ(first.defaultSuffix, u"st2"_s);
    EXPECT_EQ(first.fileMode, QFileDialog::AnyFile);
    EXPECT_EQ(first.acceptMode, row.mode);
    EXPECT_FALSE(first.confirmsOverwrite);
    EXPECT_EQ(first.fileName, row.offered);
    // Qt's own texts are in Japanese too.
    ASSERT_FALSE(first.texts.isEmpty());
    for (const QString &text : first.texts)
        EXPECT_TRUE(hasJapanese(text)) << text.toStdString();
    EXPECT_EQ(otherModal, QString());
    EXPECT_EQ(result, std::optional<QString>(chosen));

    questionWatch.reset();
    SeenDialog second;
    ModalWatch secondWatch([&second](QWidget *modal) {
        if (auto *fileDialog = qobject_cast<QFileDialog *>(modal))
            second = look(fileDialog);
        modal->close();
    });
    EXPECT_EQ(dialog.execute(), std::nullopt);
    ASSERT_TRUE(second.seen);
    EXPECT_EQ(second.fileName, QFileInfo(chosen).fileName());
    EXPECT_EQ(second.directory, QFileInfo(chosen).absolutePath());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StageFileDialogRun,
    ::testing::Values(DialogRow{"SaveOffersStagedataAndAddsTheExtension", QFileDialog::AcceptSave,
                                u"stagedata.st2"_s, "mine", "mine.st2"},
                      DialogRow{"SaveOntoAnExistingFileAsksNothing", QFileDialog::AcceptSave,
                                u"stagedata.st2"_s, "kept.st2", "kept.st2", true},
                      DialogRow{"OpenOffersNothingAndTakesAFileThatDoesNotExist", QFileDialog::AcceptOpen,
                                QString(), "nothere.st2", "nothere.st2"},
                      DialogRow{"OpenAddsTheExtensionToo", QFileDialog::AcceptOpen, QString(), "bare",
                                "bare.st2"}),
    [](const auto &info) { return info.param.name; });

// The window's own dialogs, reached through its menu.
TEST(StageFileDialogInTheWindow, OpenOffersNothingAndSaveOffersStagedata)
{
    {
        MainWindow window;
        windowparts::redrawTimer(window)->setEnabled(false);
        for (QAction *action : {windowparts::action(window, "Open2"), windowparts::action(window, "Save1")}) {
            SeenDialog seen;
            ModalWatch watch([&seen](QWidget *modal) {
                if (auto *fileDialog = qobject_cast<QFileDialog *>(modal))
                    seen = look(fileDialog);
                modal->close();
            });
            action->trigger();
            ASSERT_TRUE(seen.seen) << action->objectName().toStdString();
            if (action == windowparts::action(window, "Open2")) {
                EXPECT_EQ(seen.objectName, u"OpenDialog1"_s);
                EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
                EXPECT_EQ(seen.fileName, QString());
            } else {
                EXPECT_EQ(seen.objectName, u"SaveDialog1"_s);
                EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptSave);
                EXPECT_EQ(seen.fileName, u"stagedata.st2"_s);
            }
        }
        EXPECT_TRUE(window.document().fileName().isEmpty());
        EXPECT_TRUE(windowparts::pathField(window)->text().isEmpty());
    }
}

} // namespace
