// SPDX-License-Identifier: MIT
#include "mainwindowparts.h"
#include "modalwatch.h"
#include "recordingerrordisplay.h"

#include "editor/mainwindow.h"
#include "editor/stagefiledialog.h"
#include "files/filename.h"
#include "stage/stagedocument.h"
#include "tests/stage/stagetestdata.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

/// The bytes of a stage file that holds the default stage.
QByteArray defaultStageBytes()
{
    return stagetest::mapDigits(stagetest::gridFromRows(stagetest::kDefaultRows)) + "0\r\n";
}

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

/// Accepts `fileDialog` with `path` typed into its name box, as a person
/// would: the box has the focus, and only then does the dialog let go of a
/// file selected in its list. A dialog that does not take the name (or asks
/// and is told no) is cancelled, so that the test fails rather than waits.
void typeAndAccept(QFileDialog *fileDialog, const QString &path)
{
    auto *edit = fileDialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    // Shown just as another dialog closes, it may lose the activation to the
    // main window that the closing one hands it to; a person would click it.
    static_cast<void>(QTest::qWaitFor([fileDialog, edit] {
        if (!fileDialog->isActiveWindow())
            fileDialog->activateWindow();
        edit->setFocus();
        return edit->hasFocus();
    }));
    edit->setText(path);
    if (QAbstractButton *accept = acceptButton(fileDialog))
        accept->click();
    if (fileDialog->isVisible())
        fileDialog->reject();
}

/// The rows the dialog's list shows, each as the texts of its columns,
/// once `ready` holds for them (the dialog reads folders in the background).
QList<QStringList> listedRows(QFileDialog *fileDialog,
                              const std::function<bool(const QList<QStringList> &)> &ready)
{
    auto *view = fileDialog->findChild<QTreeView *>(u"treeView"_s);
    if (!view)
        return {};
    QList<QStringList> rows;
    // Whether it held shows in what is returned.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            rows.clear();
            const QAbstractItemModel *model = view->model();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < model->rowCount(root); ++row) {
                QStringList texts;
                for (int column = 0; column < model->columnCount(root); ++column)
                    texts.append(model->index(row, column, root).data().toString());
                rows.append(texts);
            }
            return ready(rows);
        },
        5000));
    return rows;
}

QStringList names(const QList<QStringList> &rows)
{
    QStringList found;
    for (const QStringList &row : rows)
        found.append(row.value(0));
    return found;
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
        typeAndAccept(fileDialog, typed);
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
        for (QAction *action : {windowparts::action(window, "openStageAction"),
                                windowparts::action(window, "saveStageAsAction")}) {
            SeenDialog seen;
            ModalWatch watch([&seen](QWidget *modal) {
                if (auto *fileDialog = qobject_cast<QFileDialog *>(modal))
                    seen = look(fileDialog);
                modal->close();
            });
            action->trigger();
            ASSERT_TRUE(seen.seen) << action->objectName().toStdString();
            if (action == windowparts::action(window, "openStageAction")) {
                EXPECT_EQ(seen.objectName, u"openDialog"_s);
                EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
                EXPECT_EQ(seen.fileName, QString());
            } else {
                EXPECT_EQ(seen.objectName, u"saveDialog"_s);
                EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptSave);
                EXPECT_EQ(seen.fileName, u"stagedata.st2"_s);
            }
        }
        EXPECT_TRUE(window.document().fileName().isEmpty());
        EXPECT_TRUE(windowparts::pathField(window)->text().isEmpty());
    }
}

// Open and Save As start in the folder of the stage opened or saved last,
// whichever way it came: from the command line, by a drop, through a
// dialog, by Save. A failed open moves nothing; the name Save As offers is
// its own. A folder named on Windows, which Qt's dialog cannot show, moves
// nothing either.
TEST(StageFileDialogInTheWindow, StartInTheFolderOfTheStageOpenedOrSavedLast)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto clean = qScopeGuard([&dir] { stagetest::emptyFolder(dir.path()); });
    const QString stages = dir.filePath(u"stages"_s);
    const QString copies = dir.filePath(u"copies"_s);
    const QString broken = dir.filePath(u"broken"_s);
    for (const QString &folder : {stages, copies, broken})
        ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray stageBytes = defaultStageBytes();
    ASSERT_TRUE(stagetest::writeBytes(stages + u"/ice3.st2"_s, stageBytes));
    ASSERT_TRUE(stagetest::writeBytes(broken + u"/cut.st2"_s, "123"));
    // "ステージ" in CP932 bytes.
    const QString windows = files::decodeFileName(files::encodeFileName(dir.path())
                                                  + "/\x83X\x83"
                                                    "e\x81[\x83W");
    ASSERT_EQ(::mkdir(files::encodeFileName(windows).constData(), 0755), 0);
    ASSERT_TRUE(stagetest::writeBytes(windows + u"/ice3.st2"_s, stageBytes));

    MainWindow window;
    QStringList errors;
    window.setErrorDisplay(std::make_unique<RecordingErrorDisplay>(&errors));

    /// What the dialog of `command` shows when it opens; it is then cancelled,
    /// or given `typed` when there is one.
    const auto dialogOf = [&window](const char *command, const QString &typed = QString()) {
        SeenDialog seen;
        ModalWatch watch([&](QWidget *modal) {
            auto *fileDialog = qobject_cast<QFileDialog *>(modal);
            if (fileDialog)
                seen = look(fileDialog);
            if (fileDialog && !typed.isEmpty())
                typeAndAccept(fileDialog, typed);
            else
                modal->close();
        });
        windowparts::action(window, command)->trigger();
        return seen;
    };
    const auto dropOn = [&window](const QString &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // Entered and moved over first, as a real drag does.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDragMoveEvent move(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        QApplication::processEvents();
    };

    struct Step {
        const char *what;
        std::function<void()> act;
        QString folder;          // where both dialogs open next
        QString offeredBySaveAs; // the name in Save As's box
    };
    const Step steps[] = {
        {"at start", [] {}, QDir::currentPath(), u"stagedata.st2"_s},
        {"opened from the command line", [&] { window.openStageFile(stages + u"/ice3.st2"_s); }, stages,
         u"stagedata.st2"_s},
        {"a broken stage fails to open", [&] { window.openStageFile(broken + u"/cut.st2"_s); }, stages,
         u"stagedata.st2"_s},
        {"saved through Save As", [&] { dialogOf("saveStageAsAction", copies + u"/copy.st2"_s); }, copies,
         u"copy.st2"_s},
        {"dropped on the window", [&] { dropOn(stages + u"/ice3.st2"_s); }, stages, u"copy.st2"_s},
        {"opened through Open", [&] { dialogOf("openStageAction", copies + u"/copy.st2"_s); }, copies,
         u"copy.st2"_s},
        {"saved as elsewhere", [&] { dialogOf("saveStageAsAction", stages + u"/other.st2"_s); }, stages,
         u"other.st2"_s},
        // Save writes the stage opened last, copies/copy.st2.
        {"saved by Save", [&] { windowparts::action(window, "saveStageAction")->trigger(); }, copies,
         u"other.st2"_s},
        {"opened from a folder named on Windows", [&] { window.openStageFile(windows + u"/ice3.st2"_s); },
         copies, u"other.st2"_s},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const SeenDialog open = dialogOf("openStageAction");
        ASSERT_TRUE(open.seen);
        EXPECT_EQ(open.directory, step.folder);
        const SeenDialog saveAs = dialogOf("saveStageAsAction");
        ASSERT_TRUE(saveAs.seen);
        EXPECT_EQ(saveAs.directory, step.folder);
        EXPECT_EQ(saveAs.fileName, step.offeredBySaveAs);
    }
    EXPECT_EQ(errors, QStringList{u"'\u240d' は整数ではありません."_s});
    EXPECT_EQ(stagetest::entries(copies), QStringList{u"copy.st2"_s});
    EXPECT_EQ(stagetest::entries(stages), (QStringList{u"ice3.st2"_s, u"other.st2"_s}));
}

/// What a window manager does as a dialog closes, which Qt's offscreen
/// platform does not: it activates the window below at once, and the
/// program may hear of it before it has finished closing the dialog.
class ActivatesTheWindowBelow : public QObject
{
public:
    ActivatesTheWindowBelow(QWidget *dialog, QWidget *below) : QObject(dialog), m_below(below)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched == parent()) {
            m_below->activateWindow();
            QCoreApplication::processEvents();
        }
        return false;
    }

private:
    QWidget *m_below;
};

struct FocusRow {
    std::string name;
    const char *command;
    bool onTheMap; // else on the palette's picked picture
    bool accepted; // Enter while the name box's list is open; else Escape, Escape
};

void PrintTo(const FocusRow &row, std::ostream *os)
{
    *os << row.name;
}

class FocusAfterTheDialog : public ::testing::TestWithParam<FocusRow>
{
};

// A keyboard user gets the focus back where they left it, however the
// dialog closed, and nothing of the dialog is left open to take a key.
TEST_P(FocusAfterTheDialog, ComesBackWhereItWas)
{
    const FocusRow &row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const bool opening = std::string_view(row.command) == "openStageAction";
    const QByteArray stageBytes = defaultStageBytes();
    // Save As writes over it: the list has a name to show.
    const QByteArray planted = opening ? stageBytes : QByteArray("old");
    const QString stage = dir.filePath(u"ice3.st2"_s);
    ASSERT_TRUE(stagetest::writeBytes(stage, planted));
    MainWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget *left = row.onTheMap ? static_cast<QWidget *>(windowparts::mapView(window))
                                 : windowparts::palettePicture(window, 0);
    left->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), left);

    bool listShown = false;
    ModalWatch watch([&](QWidget *modal) {
        auto *fileDialog = qobject_cast<QFileDialog *>(modal);
        auto *edit = fileDialog ? fileDialog->findChild<QLineEdit *>(u"fileNameEdit"_s) : nullptr;
        if (edit && QTest::qWaitFor([fileDialog, edit] {
                if (!fileDialog->isActiveWindow())
                    fileDialog->activateWindow();
                edit->setFocus();
                return edit->hasFocus();
            })) {
            new ActivatesTheWindowBelow(fileDialog, &window);
            // Typed as a person types it: the list of matching names opens
            // once the dialog has read the folder.
            edit->selectAll();
            QTest::keyClicks(edit, dir.filePath(u"ice3"_s));
            listShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; });
            if (QWidget *list = QApplication::activePopupWidget()) {
                if (row.accepted) {
                    QTest::keyClick(list, Qt::Key_Return);
                } else {
                    // The first Escape closes only the list.
                    QTest::keyClick(list, Qt::Key_Escape);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                }
            }
        }
        if (modal->isVisible())
            modal->close();
    });
    windowparts::action(window, row.command)->trigger();
    QCoreApplication::processEvents();

    EXPECT_TRUE(listShown);
    // Accepted, the dialog's command was done; cancelled, nothing was.
    EXPECT_EQ(window.document().fileName(), row.accepted && opening ? stage : QString());
    EXPECT_EQ(stagetest::readBytes(stage), row.accepted && !opening ? stageBytes : planted);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), left);
}

INSTANTIATE_TEST_SUITE_P(Rows, FocusAfterTheDialog,
                         ::testing::Values(FocusRow{"OpenedFromTheMap", "openStageAction", true, true},
                                           FocusRow{"OpenedFromThePalette", "openStageAction", false, true},
                                           FocusRow{"SavedFromTheMap", "saveStageAsAction", true, true},
                                           FocusRow{"SavedFromThePalette", "saveStageAsAction", false, true},
                                           FocusRow{"OpenCancelled", "openStageAction", true, false},
                                           FocusRow{"SaveAsCancelled", "saveStageAsAction", false, false}),
                         [](const auto &info) { return info.param.name; });

struct SuffixRow {
    std::string name;
    const char *typed;
    const char *saved;
};

void PrintTo(const SuffixRow &row, std::ostream *os)
{
    *os << row.name;
}

class SavedName : public ::testing::TestWithParam<SuffixRow>
{
};

// Whatever name is typed, the stage lands in a file that Open lists.
TEST_P(SavedName, EndsInTheStageSuffixAndOpenListsIt)
{
    const SuffixRow &row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = QString::fromUtf8(row.saved);
    const QByteArray stageBytes = defaultStageBytes();

    MainWindow window;
    // Save with no file opened asks for a name just as Save As does.
    for (const char *command : {"saveStageAction", "saveStageAsAction"}) {
        SCOPED_TRACE(command);
        const QString folder = dir.filePath(QString::fromLatin1(command));
        ASSERT_TRUE(QDir().mkdir(folder));
        bool asked = false;
        ModalWatch watch([&](QWidget *modal) {
            auto *fileDialog = qobject_cast<QFileDialog *>(modal);
            asked = fileDialog && fileDialog->objectName() == u"saveDialog"_s;
            if (!asked) {
                modal->close();
                return;
            }
            typeAndAccept(fileDialog, folder + u'/' + QString::fromUtf8(row.typed));
        });
        windowparts::action(window, command)->trigger();
        ASSERT_TRUE(asked);
        EXPECT_EQ(stagetest::entries(folder), QStringList{saved});
        EXPECT_EQ(stagetest::readBytes(folder + u'/' + saved), stageBytes);

        QStringList listed;
        ModalWatch openWatch([&](QWidget *modal) {
            if (auto *fileDialog = qobject_cast<QFileDialog *>(modal)) {
                fileDialog->setDirectory(folder);
                listed = names(listedRows(fileDialog, [&saved](const QList<QStringList> &rows) {
                    return names(rows).contains(saved);
                }));
            }
            modal->close();
        });
        windowparts::action(window, "openStageAction")->trigger();
        EXPECT_EQ(listed, QStringList{saved});
    }
    EXPECT_TRUE(window.document().fileName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SavedName,
    ::testing::Values(SuffixRow{"Bare", "a", "a.st2"}, SuffixRow{"Suffixed", "a.st2", "a.st2"},
                      SuffixRow{"SuffixInCapitals", "A.ST2", "A.ST2"},
                      SuffixRow{"DotInTheName", "stage ver1.5", "stage ver1.5.st2"},
                      SuffixRow{"OtherSuffix", "boss.v2", "boss.v2.st2"},
                      SuffixRow{"EndsInADot", "dot.", "dot.st2"},
                      SuffixRow{"JapaneseWithSpaces", "氷の 城 ステージ", "氷の 城 ステージ.st2"}),
    [](const auto &info) { return info.param.name; });

// The dialog's list reads Japanese on any desktop, and its first size shows
// every column whole.
TEST(StageFileDialogList, ShowsSizesDatesAndTypesInJapaneseInColumnsWideEnough)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stage = dir.filePath(u"stage.st2"_s);
    ASSERT_TRUE(stagetest::writeBytes(stage, QByteArray(484, '3') + "0\r\n"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));

    StageFileDialog dialog(nullptr, QFileDialog::AcceptSave, u"StageDialog"_s, stage);
    QList<QStringList> rows;
    QStringList cutOff; // columns whose texts do not fit
    ModalWatch watch([&](QWidget *modal) {
        if (auto *fileDialog = qobject_cast<QFileDialog *>(modal)) {
            // Types and sizes come in after the names.
            rows = listedRows(fileDialog, [](const QList<QStringList> &rows) {
                return rows.size() == 2 && !rows[0].value(2).isEmpty() && !rows[1].value(2).isEmpty();
            });
            auto *view = fileDialog->findChild<QTreeView *>(u"treeView"_s);
            QHeaderView *header = view->header();
            for (int column = 0; column < header->count(); ++column)
                if (static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column)
                    > header->sectionSize(column))
                    cutOff.append(header->model()->headerData(column, Qt::Horizontal).toString());
            if (header->length() > view->viewport()->width())
                cutOff.append(u"(the view is too narrow for its columns)"_s);
        }
        modal->close();
    });
    dialog.execute();

    ASSERT_EQ(rows.size(), 2);
    const bool folderFirst = rows[0].value(0) == u"folder"_s;
    const QStringList folder = rows[folderFirst ? 0 : 1];
    const QStringList file = rows[folderFirst ? 1 : 0];
    EXPECT_EQ(folder.value(0), u"folder"_s);
    EXPECT_EQ(folder.value(1), QString());
    EXPECT_EQ(folder.value(2), u"フォルダ"_s);
    EXPECT_EQ(file.value(0), u"stage.st2"_s);
    EXPECT_EQ(file.value(1), u"487 バイト"_s);
    EXPECT_TRUE(hasJapanese(file.value(2))) << file.value(2).toStdString();
    const QDateTime modified = QFileInfo(stage).lastModified();
    for (const QString &date : {folder.value(3), file.value(3)}) {
        EXPECT_TRUE(QRegularExpression(u"^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$"_s).match(date).hasMatch())
            << date.toStdString();
    }
    EXPECT_TRUE(file.value(3).startsWith(modified.toString(u"yyyy/MM/dd"_s))) << file.value(3).toStdString();
    EXPECT_EQ(cutOff, QStringList());
}

// A closed dialog leaves nothing behind that could go on reading or
// watching its folder; the next one lists the folder as it is then.
TEST(StageFileDialogLifetime, NothingOutlivesARunAndTheNextListsTheFolderAsItIsNow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(stagetest::writeBytes(dir.filePath(u"before.st2"_s), "3"));
    QWidget window;
    StageFileDialog dialog(&window, QFileDialog::AcceptOpen, u"StageDialog"_s, QString());
    dialog.stageFileUsed(dir.filePath(u"before.st2"_s));

    const auto listedWhenOpen = [&dialog](const QStringList &expected) {
        QStringList listed;
        ModalWatch watch([&](QWidget *modal) {
            if (auto *fileDialog = qobject_cast<QFileDialog *>(modal))
                listed = names(listedRows(fileDialog, [&expected](const QList<QStringList> &rows) {
                    return names(rows) == expected;
                }));
            modal->close();
        });
        EXPECT_EQ(dialog.execute(), std::nullopt);
        listed.sort();
        return listed;
    };
    EXPECT_EQ(listedWhenOpen({u"before.st2"_s}), QStringList{u"before.st2"_s});
    EXPECT_EQ(window.findChildren<QFileDialog *>(), QList<QFileDialog *>());
    EXPECT_EQ(window.findChildren<QFileSystemModel *>(), QList<QFileSystemModel *>());

    ASSERT_TRUE(stagetest::writeBytes(dir.filePath(u"after.st2"_s), "3"));
    EXPECT_EQ(listedWhenOpen({u"before.st2"_s, u"after.st2"_s}),
              (QStringList{u"after.st2"_s, u"before.st2"_s}));
}

} // namespace
