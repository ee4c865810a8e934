// SPDX-License-Identifier: MIT
#include "editor/mainwindow.h"

#include "dialogs/aboutbox.h"
#include "dialogs/readmewindow.h"
#include "editor/announcer.h"
#include "editor/chippalette.h"
#include "editor/errordisplay.h"
#include "editor/mapview.h"
#include "editor/pathfield.h"
#include "editor/stagefiledialog.h"
#include "editor/startup.h"
#include "files/filename.h"
#include "platform/formstyle.h"
#include "platform/panel.h"
#include "platform/windowframe.h"
#include "stage/chips.h"
#include "stage/stageerror.h"
#include "stagetools/stagepicture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

namespace {

constexpr int kMapPixels = stagetools::kMapSide;
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

QGroupBox *placeGroupBox(QGroupBox *box, const QRect &geometry, const char *name)
{
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    platform::setWidgetColors(box, kBlack, kWhite);
    // An etched frame with the caption set into its top line, as group boxes
    // are drawn on the classic desktop; the style's own frame would vanish
    // on the black panel.
    box->setStyleSheet(
        QStringLiteral("QGroupBox { border: 2px groove #a0a0a0; margin-top: 6px; color: white; }"
                       "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                       " left: 7px; top: 0px; padding: 0px 1px; }"));
    return box;
}

QGroupBox *makeGroupBox(const QString &caption, const QRect &geometry, QWidget *parent, const char *name)
{
    return placeGroupBox(new QGroupBox(caption, parent), geometry, name);
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("The ペルモアVarnholt ver.3.0"));
    platform::applyFormStyle(this);
    setAcceptDrops(true);

    buildControls();
    buildMenu();

    m_openDialog = std::make_unique<StageFileDialog>(this, QFileDialog::AcceptOpen,
                                                     QStringLiteral("openDialog"), QString());
    m_saveDialog = std::make_unique<StageFileDialog>(
        this, QFileDialog::AcceptSave, QStringLiteral("saveDialog"), QStringLiteral("stagedata.st2"));
    m_errorDisplay = std::make_unique<MessageBoxErrorDisplay>(this);

    // A fixed client area of 640 x 460 below the menu bar.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(640, 460 + menuHeight);
    move(202, 103);

    connect(&m_document, &stage::StageDocument::selectedChipChanged, this, &MainWindow::showSelectedChip);
    connect(&m_document, &stage::StageDocument::fileNameChanged, this, &MainWindow::showFileName);
    showSelectedChip();
}

MainWindow::~MainWindow() = default;

void MainWindow::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    // The first window has no frame to go by until it is shown.
    if (showing)
        platform::keepOnScreen(this, platform::expectedFrameMargins(this));
    QMainWindow::setVisible(visible);
    if (showing)
        platform::whenFramed(this, [this](const QMargins &frame) { platform::keepOnScreen(this, frame); });
}

void MainWindow::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(640, 460);
    setCentralWidget(client);

    m_mapView = new MapView(&m_document, client);
    m_mapView->setObjectName(QStringLiteral("mapView"));
    m_mapView->setGeometry(0, 0, kMapPixels, kMapPixels);
    m_mapView->setAccessibleName(QStringLiteral("ステージのマップ"));
    m_mapView->setAccessibleDescription(QStringLiteral(
        "クリックしたマス、または矢印キーで選んでスペースキーを押したマスに選択中のチップを置きます"));
    connect(m_mapView, &MapView::placeRequested, this, &MainWindow::placeChip);
    // On the map the focus stays on its cell: the pick is said.
    connect(m_mapView, &MapView::chipRequested, this, [this](std::int32_t code) {
        m_document.selectChip(code);
        m_announcer->say(pickedMessage(code));
    });
    m_announcer = new Announcer(client);

    auto *sidePanel = new platform::Panel(QStringLiteral("Panel1"), client);
    sidePanel->setObjectName(QStringLiteral("sidePanel"));
    sidePanel->setGeometry(441, 0, 640, 440);
    platform::setWidgetColors(sidePanel, kBlack, kBlack);

    auto *logo = new QLabel(sidePanel);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setGeometry(56, 376, 100, 48);
    logo->setPixmap(pixmapOf(pictures::logoPixels()));
    logo->setAccessibleName(QStringLiteral("作者のマーク"));

    m_palette = new ChipPalette(QStringLiteral("チップリスト"), m_mapView->tiles(), sidePanel);
    placeGroupBox(m_palette, QRect(1, 1, 197, 104), "paletteBox");
    // In the palette the focus moves to the picked chip, which a screen
    // reader reads.
    connect(m_palette, &ChipPalette::chipPicked, &m_document, &stage::StageDocument::selectChip);

    QGroupBox *selectedBox = makeGroupBox(QStringLiteral("選択中のチップ"), QRect(1, 105, 197, 40), sidePanel,
                                          "selectedChipBox");
    m_selectedChipLabel = new QLabel(selectedBox);
    m_selectedChipLabel->setObjectName(QStringLiteral("selectedChipLabel"));
    m_selectedChipLabel->move(24, 16);
    platform::setWidgetColors(m_selectedChipLabel, kBlack, kWhite);
    m_selectedChipLabel->adjustSize();
    // Its accessible name stays its text, the chip's name, which is what a
    // screen reader should say; the description says what that name is.
    m_selectedChipLabel->setAccessibleDescription(QStringLiteral("選択中のチップ"));

    m_pathField = new PathField(client);
    m_pathField->setObjectName(QStringLiteral("pathField"));
    m_pathField->setGeometry(0, 440, 641, 20);
    m_pathField->setAcceptDrops(false);
    m_pathField->setAccessibleName(QStringLiteral("ステージファイルのパス"));
    platform::setWidgetColors(m_pathField, kBlack, kWhite);
}

QAction *MainWindow::addCommand(QMenu *menu, const char *objectName, const QString &caption,
                                void (MainWindow::*command)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    connect(action, &QAction::triggered, this,
            [this, command] { runCommand([this, command] { (this->*command)(); }); });
    return action;
}

void MainWindow::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    QMenu *fileMenu = bar->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    addCommand(fileMenu, "newStageAction", QStringLiteral("新規作成(&N)"), &MainWindow::newStage);
    addCommand(fileMenu, "openStageAction", QStringLiteral("開く(&O)"), &MainWindow::openStage);
    addCommand(fileMenu, "saveStageAction", QStringLiteral("上書き保存(&S)"), &MainWindow::saveStage);
    addCommand(fileMenu, "saveStageAsAction", QStringLiteral("名前を付けて保存(&A)"),
               &MainWindow::saveStageAs);
    fileMenu->addSeparator()->setObjectName(QStringLiteral("quitSeparator"));
    addCommand(fileMenu, "quitAction", QStringLiteral("終了(&X)"), &MainWindow::quit);

    QMenu *otherMenu = bar->addMenu(QStringLiteral("その他(&O)"));
    otherMenu->setObjectName(QStringLiteral("otherMenu"));
    addCommand(otherMenu, "readMeAction", QStringLiteral("ReadMe(&R)"), &MainWindow::showReadMe);
    addCommand(otherMenu, "aboutAction", QStringLiteral("バージョン情報(&V)"), &MainWindow::showAbout);
}

void MainWindow::setSecondaryWindows(AboutBox *aboutBox, ReadMeWindow *readMeWindow)
{
    m_aboutBox = aboutBox;
    m_readMeWindow = readMeWindow;
}

void MainWindow::setFileDialogs(std::unique_ptr<FileDialog> openDialog,
                                std::unique_ptr<FileDialog> saveDialog)
{
    m_openDialog = std::move(openDialog);
    m_saveDialog = std::move(saveDialog);
}

void MainWindow::setErrorDisplay(std::unique_ptr<ErrorDisplay> display)
{
    m_errorDisplay = std::move(display);
}

void MainWindow::runCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &error) {
        m_errorDisplay->showError(stage::errorBoxText(error), stage::errorBoxReason(error));
    }
}

void MainWindow::showSelectedChip()
{
    const std::int32_t selected = m_document.selectedChip();
    // A code that names no chip leaves the label as it was and no picture
    // chosen.
    if (stage::isChipCode(selected)) {
        m_selectedChipLabel->setText(stage::chipName(selected));
        m_selectedChipLabel->adjustSize();
    }
    m_palette->showChip(selected);
}

void MainWindow::placeChip(int column, int row)
{
    // Said only where the document placed it: a cell of the stage.
    if (m_document.placeSelectedChip(column, row))
        m_announcer->say(placedMessage(m_document.selectedChip(), column, row));
}

void MainWindow::newStage()
{
    m_document.reset();
    m_announcer->say(newStageMessage());
}

void MainWindow::openStage()
{
    if (const std::optional<QString> path = m_openDialog->execute())
        loadStage(*path);
}

void MainWindow::openStageFile(const QString &path)
{
    runCommand([this, &path] { loadStage(path); });
}

void MainWindow::loadStage(const QString &path)
{
    m_document.open(path);
    stageFileUsed(path);
    m_announcer->say(openedStageMessage(path));
}

void MainWindow::stageFileUsed(const QString &path)
{
    m_openDialog->stageFileUsed(path);
    m_saveDialog->stageFileUsed(path);
}

void MainWindow::showFileName()
{
    // A long path does not fit the field; the tool tip shows it whole.
    // Both show the name as people read it: a CP932 name decoded.
    const QString shown = files::displayFileName(m_document.fileName());
    m_pathField->setText(shown);
    m_pathField->setToolTip(shown);
}

namespace {

/// The file to open when `data` is one local file that is no folder, else
/// an empty string.
QString droppedStageFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    // The name's own bytes, percent-decoded from the URL: toLocalFile()
    // would turn bytes that are no UTF-8 (a CP932 name) into U+FFFD.
    const QByteArray bytes
        = QByteArray::fromPercentEncoding(urls.first().path(QUrl::FullyEncoded).toLatin1());
    // A folder is no stage: refused while it is dragged, not when dropped.
    struct stat info {
    };
    if (bytes.isEmpty() || (::stat(bytes.constData(), &info) == 0 && S_ISDIR(info.st_mode)))
        return {};
    return files::decodeFileName(bytes);
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // What is dragged stays the same until it leaves: looked at once here,
    // not on every move of the pointer.
    m_dragIsStageFile = !droppedStageFile(event->mimeData()).isEmpty();
    dragMoveEvent(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dragIsStageFile)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedStageFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drag source waits for the drop to end; the file is opened (and
    // any error box shown) after that.
    QTimer::singleShot(0, this, [this, path] { openStageFile(path); });
}

void MainWindow::saveStage()
{
    if (m_document.fileName().isEmpty())
        saveStageAs();
    else
        writeStage(m_document.fileName());
}

void MainWindow::saveStageAs()
{
    if (const std::optional<QString> path = m_saveDialog->execute())
        writeStage(*path);
}

void MainWindow::writeStage(const QString &path)
{
    m_document.saveAs(path);
    stageFileUsed(path);
    // Only a failure shows anything; a screen reader hears the success.
    m_announcer->say(savedStageMessage(path));
}

void MainWindow::quit()
{
    // Ends at once: no question, nothing written, no close handling.
    QApplication::exit(0);
}

void MainWindow::showReadMe()
{
    if (m_readMeWindow)
        m_readMeWindow->exec();
}

void MainWindow::showAbout()
{
    if (m_aboutBox)
        m_aboutBox->exec();
}
