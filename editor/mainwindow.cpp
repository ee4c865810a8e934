// SPDX-License-Identifier: MIT
#include "editor/mainwindow.h"

#include "dialogs/aboutbox.h"
#include "dialogs/readmewindow.h"
#include "editor/errordisplay.h"
#include "editor/stagefiledialog.h"
#include "platform/clickablepicture.h"
#include "platform/drawarea.h"
#include "platform/formstyle.h"
#include "platform/idletimer.h"
#include "platform/panel.h"
#include "stage/chips.h"
#include "stage/stageerror.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cmath>

namespace {

constexpr int kCellPixels = 20;
constexpr int kMapPixels = stage::kStageSize * kCellPixels; // 440
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// Where each palette picture sits in its group box, by chip code.
constexpr std::array<QPoint, stage::kChipCount> kPalettePlaces = {{
    {24, 24},
    {56, 24},
    {88, 24},
    {120, 24},
    {152, 24},
    {24, 64},
    {56, 64},
    {88, 64},
    {120, 64},
    {152, 64},
}};

QGroupBox *makeGroupBox(const QString &caption, const QRect &geometry, QWidget *parent, const char *name)
{
    auto *box = new QGroupBox(caption, parent);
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

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("The ペルモアVarnholt ver.3.0"));
    platform::applyFormStyle(this);
    setAcceptDrops(true);

    m_tileSheet.add(QStringLiteral("maptip"), QImage(QStringLiteral(":/images/maptip.png")), kCellPixels,
                    kCellPixels);

    buildControls();
    buildMenu();

    m_openDialog = std::make_unique<StageFileDialog>(this, QFileDialog::AcceptOpen,
                                                     QStringLiteral("OpenDialog1"), QString());
    m_saveDialog = std::make_unique<StageFileDialog>(
        this, QFileDialog::AcceptSave, QStringLiteral("SaveDialog1"), QStringLiteral("stagedata.st2"));
    m_errorDisplay = std::make_unique<MessageBoxErrorDisplay>(this);

    // A fixed client area of 640 x 460 below the menu bar.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(640, 460 + menuHeight);
    move(202, 103);

    m_redrawTimer = new platform::IdleTimer(this);
    m_redrawTimer->setObjectName(QStringLiteral("DXTimer1"));
    m_redrawTimer->setInterval(10);
    m_redrawTimer->setActiveOnly(true);
    connect(m_redrawTimer, &platform::IdleTimer::timer, this, &MainWindow::redraw);
    m_redrawTimer->setEnabled(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(640, 460);
    setCentralWidget(client);

    m_mapView = new platform::DrawArea(QSize(kMapPixels, kMapPixels), client);
    m_mapView->setObjectName(QStringLiteral("DXDraw1"));
    m_mapView->setGeometry(0, 0, kMapPixels, kMapPixels);
    m_mapView->setAccessibleName(QStringLiteral("ステージのマップ"));
    m_mapView->setAccessibleDescription(QStringLiteral("クリックしたマスに選択中のチップを置きます"));
    connect(m_mapView, &platform::DrawArea::clicked, this, &MainWindow::placeChipAt);

    auto *sidePanel = new platform::Panel(QStringLiteral("Panel1"), client);
    sidePanel->setObjectName(QStringLiteral("Panel1"));
    sidePanel->setGeometry(441, 0, 640, 440);
    platform::setWidgetColors(sidePanel, kBlack, kBlack);

    auto *logo = new QLabel(sidePanel);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(56, 376, 100, 48);
    logo->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));

    QGroupBox *paletteBox
        = makeGroupBox(QStringLiteral("チップリスト"), QRect(1, 1, 197, 104), sidePanel, "GroupBox1");
    for (int code = 0; code < stage::kChipCount; ++code) {
        auto *picture = new platform::ClickablePicture(paletteBox);
        picture->setObjectName(QStringLiteral("tip%1").arg(code));
        picture->setGeometry(QRect(kPalettePlaces[code], QSize(kCellPixels, kCellPixels)));
        picture->setPixmap(QPixmap(QStringLiteral(":/images/tip%1.png").arg(code)));
        picture->setToolTip(stage::chipName(code));
        picture->setAccessibleName(stage::chipName(code));
        connect(picture, &platform::ClickablePicture::clicked, this, [this, code] {
            m_document.selectChip(code);
            m_redrawTimer->wake();
        });
    }

    QGroupBox *selectedBox
        = makeGroupBox(QStringLiteral("選択中のチップ"), QRect(1, 105, 197, 40), sidePanel, "GroupBox2");
    m_selectedChipLabel = new QLabel(QStringLiteral("GOチップ"), selectedBox);
    m_selectedChipLabel->setObjectName(QStringLiteral("Label1"));
    m_selectedChipLabel->move(24, 16);
    platform::setWidgetColors(m_selectedChipLabel, kBlack, kWhite);
    m_selectedChipLabel->adjustSize();
    // Its accessible name stays its text, the chip's name, which is what a
    // screen reader should say; the description says what that name is.
    m_selectedChipLabel->setAccessibleDescription(QStringLiteral("選択中のチップ"));

    m_pathField = new QLineEdit(client);
    m_pathField->setObjectName(QStringLiteral("Edit1"));
    m_pathField->setGeometry(0, 440, 641, 20);
    m_pathField->setReadOnly(true);
    m_pathField->setEnabled(false);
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
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *fileMenu = bar->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("File1"));
    addCommand(fileMenu, "Open1", QStringLiteral("新規作成(&N)"), &MainWindow::newStage);
    addCommand(fileMenu, "Open2", QStringLiteral("開く(&O)"), &MainWindow::openStage);
    addCommand(fileMenu, "Save2", QStringLiteral("上書き保存(&S)"), &MainWindow::saveStage);
    addCommand(fileMenu, "Save1", QStringLiteral("名前を付けて保存(&A)"), &MainWindow::saveStageAs);
    fileMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    addCommand(fileMenu, "N2", QStringLiteral("終了(&X)"), &MainWindow::quit);

    QMenu *otherMenu = bar->addMenu(QStringLiteral("その他(&O)"));
    otherMenu->setObjectName(QStringLiteral("N3"));
    addCommand(otherMenu, "ReadMeR1", QStringLiteral("ReadMe(&R)"), &MainWindow::showReadMe);
    addCommand(otherMenu, "About1", QStringLiteral("バージョン情報(&V)"), &MainWindow::showAbout);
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
    } catch (const stage::StageError &error) {
        m_errorDisplay->showError(error.message() + QLatin1Char('.'));
    } catch (const std::exception &error) {
        m_errorDisplay->showError(QString::fromLocal8Bit(error.what()) + QLatin1Char('.'));
    }
    // Whatever the command changed shows at the next tick; a tick that finds
    // nothing new only pauses the timer again.
    m_redrawTimer->wake();
}

void MainWindow::redraw(int /*lagCount*/)
{
    bool changed = false;
    const std::int32_t selected = m_document.selectedChip();
    if (stage::isChipCode(selected)) {
        const QString name = stage::chipName(selected);
        if (m_selectedChipLabel->text() != name) {
            m_selectedChipLabel->setText(name);
            m_selectedChipLabel->adjustSize();
            changed = true;
        }
    }
    if (drawMap())
        changed = true;
    // Nothing on screen changes until the stage, the selection or the
    // window does, and each of those wakes the timer: until then the program
    // need not wake at all.
    if (!changed)
        m_redrawTimer->pause();
}

bool MainWindow::drawMap()
{
    if (!m_mapView->canDraw())
        return false;
    QImage &frame = m_mapView->frame();
    // Every frame starts black, so a cell shows its own chip and nothing
    // left over from the one it replaced.
    frame.fill(Qt::black);
    if (const platform::PictureItem *tiles = m_tileSheet.find(QStringLiteral("maptip"))) {
        QPainter painter(&frame);
        for (int row = 0; row < stage::kStageSize; ++row) {
            for (int column = 0; column < stage::kStageSize; ++column)
                tiles->draw(painter, QPoint(column * kCellPixels, row * kCellPixels),
                            m_document.chipAt(column, row));
        }
    }
    return m_mapView->present();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownBefore) {
        m_shownBefore = true;
        // The window's own exposures, and its moves to another screen (which
        // may bring another scale), from now on.
        if (QWindow *handle = windowHandle()) {
            handle->installEventFilter(this);
            connect(handle, &QWindow::screenChanged, m_redrawTimer, &platform::IdleTimer::wake);
        }
        // A window opened while another program keeps the focus would
        // otherwise show a black map until it is activated.
        m_redrawTimer->tickOnce();
    }
    m_redrawTimer->wake();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        m_redrawTimer->wake();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        m_redrawTimer->wake();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::placeChipAt(QPointF pos)
{
    // The click's own position, in the view's coordinates: right whatever
    // the window's frame, menu bar or scale.
    const double x = std::floor(pos.x());
    const double y = std::floor(pos.y());
    // Bounds checked before the conversion to int, which is undefined for
    // values an int cannot hold (and NaN fails every comparison).
    if (!(x >= 0 && y >= 0 && x < kMapPixels && y < kMapPixels))
        return;
    m_document.placeSelectedChip(static_cast<int>(x) / kCellPixels, static_cast<int>(y) / kCellPixels);
    m_redrawTimer->wake();
}

void MainWindow::newStage()
{
    m_document.reset();
    showFileName();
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
    showFileName();
    m_openDialog->stageFileUsed(path);
    m_saveDialog->stageFileUsed(path);
}

void MainWindow::showFileName()
{
    // The field is disabled, so a long path cannot be scrolled; the tool
    // tip shows it whole.
    m_pathField->setText(m_document.fileName());
    m_pathField->setToolTip(m_document.fileName());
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
    // A folder is no stage: refused while it is dragged, not when dropped.
    const QString path = urls.first().toLocalFile();
    return QFileInfo(path).isDir() ? QString() : path;
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedStageFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (!droppedStageFile(event->mimeData()).isEmpty())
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
    if (m_document.fileName().isEmpty()) {
        saveStageAs();
    } else {
        m_document.saveAs(m_document.fileName());
        m_openDialog->stageFileUsed(m_document.fileName());
        m_saveDialog->stageFileUsed(m_document.fileName());
    }
}

void MainWindow::saveStageAs()
{
    if (const std::optional<QString> path = m_saveDialog->execute()) {
        m_document.saveAs(*path);
        m_openDialog->stageFileUsed(*path);
        m_saveDialog->stageFileUsed(*path);
    }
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
