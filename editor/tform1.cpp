// SPDX-License-Identifier: MIT
#include "editor/tform1.h"

#include "dialogs/info.h"
#include "dialogs/readme.h"
#include "editor/errordisplay.h"
#include "editor/stagefiledialog.h"
#include "platform/clickablepicture.h"
#include "platform/drawarea.h"
#include "platform/formstyle.h"
#include "platform/idletimer.h"
#include "platform/panel.h"
#include "stage/chips.h"
#include "stage/editorstate.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

#include <cmath>

namespace {

// Side of a cell in pixels. The tile size given to the picture list, the palette pictures, the
// drawing step and the division that turns a click into a cell all use it, so they change
// together.
constexpr int kCellPixels = 20;
// Side of the square map. The draw area's size and the bounds test for clicks both come from this,
// so a position that passes the test lies over a drawn cell.
constexpr int kMapPixels = stage::kStageSize * kCellPixels; // 440
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// Where each palette picture sits in its group box, by chip code.
constexpr std::array<QPoint, stage::kChipCount> kTipPlaces = {{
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

// Makes a titled box for the side panel. The parent owns the box and deletes it, so callers keep
// only a plain pointer. The name is read as Latin-1.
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

// Sets the window up in an order that later steps rely on: FormCreate() needs the picture list and
// the draw area, and the timer draws what FormCreate() has prepared.
TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("The ペルモアVarnholt ver.3.0"));
    platform::applyFormStyle(this);

    // The picture list is part of the window's definition, ready before the
    // creation handler runs.
    DXImageList1.add(QStringLiteral("maptip"), QImage(QStringLiteral(":/images/maptip.png")), kCellPixels,
                     kCellPixels);

    buildControls();
    // The commands must exist before the menu bar's height is measured below, because its size
    // hint depends on its entries.
    buildMenu();

    OpenDialog1 = std::make_unique<StageFileDialog>(this, QFileDialog::AcceptOpen,
                                                    QStringLiteral("OpenDialog1"), QString());
    SaveDialog1 = std::make_unique<StageFileDialog>(
        this, QFileDialog::AcceptSave, QStringLiteral("SaveDialog1"), QStringLiteral("stagedata.st2"));
    // Has to be set before a command can fail: runCommand() uses it without a null test.
    m_errorDisplay = std::make_unique<MessageBoxErrorDisplay>(this);

    // A fixed client area of 640 x 460 below the menu bar.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(640, 460 + menuHeight);
    move(202, 103);

    // Needs DXDraw1 from buildControls() and the "maptip" picture added above, from which the
    // colour table is built.
    FormCreate();

    DXTimer1 = new platform::IdleTimer(this);
    DXTimer1->setObjectName(QStringLiteral("DXTimer1"));
    DXTimer1->setInterval(10);
    DXTimer1->setActiveOnly(true);
    connect(DXTimer1, &platform::IdleTimer::timer, this, &TForm1::DXTimer1Timer);
    // Switched on last, so a tick finds the label, the draw area, the colour table and the default
    // stage in place.
    DXTimer1->setEnabled(true);
}

TForm1::~TForm1() = default;

// Builds everything below the menu bar at fixed pixel positions, without layouts. Each widget has
// a parent that deletes it.
void TForm1::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    // The height is the map's 440 pixels plus the 20 of the path line under it; the constructor's
    // window size repeats these numbers and must follow them.
    client->setFixedSize(640, 460);
    setCentralWidget(client);

    DXDraw1 = new platform::DrawArea(QSize(kMapPixels, kMapPixels), client);
    DXDraw1->setObjectName(QStringLiteral("DXDraw1"));
    DXDraw1->setGeometry(0, 0, kMapPixels, kMapPixels);
    connect(DXDraw1, &platform::DrawArea::clicked, this, &TForm1::DXDraw1Click);

    Panel1 = new platform::Panel(QStringLiteral("Panel1"), client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(441, 0, 640, 440);
    platform::setWidgetColors(Panel1, kBlack, kBlack);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(56, 376, 100, 48);
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));

    GroupBox1 = makeGroupBox(QStringLiteral("チップリスト"), QRect(1, 1, 197, 104), Panel1, "GroupBox1");
    using Handler = void (TForm1::*)();
    // Indexed by chip code, so the order matters. A list with fewer entries than kChipCount would
    // still compile and leave null handlers at its end.
    static constexpr std::array<Handler, stage::kChipCount> handlers = {
        &TForm1::tip0Click, &TForm1::tip1Click, &TForm1::tip2Click, &TForm1::tip3Click, &TForm1::tip4Click,
        &TForm1::tip5Click, &TForm1::tip6Click, &TForm1::tip7Click, &TForm1::tip8Click, &TForm1::tip9Click,
    };
    // One index ties a palette picture together: for k = 7 the place is (88, 64), the object name
    // "tip7", the image ":/images/tip7.png" and the handler tip7Click.
    for (int k = 0; k < stage::kChipCount; ++k) {
        auto *tip = new platform::ClickablePicture(GroupBox1);
        tip->setObjectName(QStringLiteral("tip%1").arg(k));
        tip->setGeometry(QRect(kTipPlaces[k], QSize(kCellPixels, kCellPixels)));
        tip->setPixmap(QPixmap(QStringLiteral(":/images/tip%1.png").arg(k)));
        connect(tip, &platform::ClickablePicture::clicked, this, handlers[k]);
        tips[k] = tip;
    }

    GroupBox2 = makeGroupBox(QStringLiteral("選択中のチップ"), QRect(1, 105, 197, 40), Panel1, "GroupBox2");
    Label1 = new QLabel(QStringLiteral("GOチップ"), GroupBox2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(24, 16);
    platform::setWidgetColors(Label1, kBlack, kWhite);
    // No layout manages the label, so it has to be resized by hand whenever its text changes;
    // DXTimer1Timer() does the same.
    Label1->adjustSize();

    Edit1 = new QLineEdit(client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(0, 440, 641, 20);
    Edit1->setReadOnly(true);
    Edit1->setEnabled(false);
    platform::setWidgetColors(Edit1, kBlack, kWhite);
}

// Adds a menu entry whose handler runs inside runCommand(). An exception must not leave a slot and
// pass through Qt's event loop, so entries that can fail should be added through here.
QAction *TForm1::addCommand(QMenu *menu, const char *objectName, const QString &caption,
                            void (TForm1::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    connect(action, &QAction::triggered, this,
            [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    return action;
}

void TForm1::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    File1 = bar->addMenu(QStringLiteral("ファイル(&F)"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = addCommand(File1, "Open1", QStringLiteral("新規作成(&N)"), &TForm1::Open1Click);
    Open2 = addCommand(File1, "Open2", QStringLiteral("開く(&O)"), &TForm1::Open2Click);
    Save2 = addCommand(File1, "Save2", QStringLiteral("上書き保存(&S)"), &TForm1::Save2Click);
    Save1 = addCommand(File1, "Save1", QStringLiteral("名前を付けて保存(&A)"), &TForm1::Save1Click);
    N1 = File1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    N2 = addCommand(File1, "N2", QStringLiteral("終了(&X)"), &TForm1::N2Click);

    N3 = bar->addMenu(QStringLiteral("その他(&O)"));
    N3->setObjectName(QStringLiteral("N3"));
    ReadMeR1 = addCommand(N3, "ReadMeR1", QStringLiteral("ReadMe(&R)"), &TForm1::ReadMeR1Click);
    About1 = addCommand(N3, "About1", QStringLiteral("バージョン情報(&V)"), &TForm1::About1Click);
}

// Hands over the two windows the second menu opens. Either may be null, in which case its command
// does nothing.
void TForm1::setSecondaryWindows(TAboutBox *aboutBox, TReadMeForm *readMeForm)
{
    AboutBox = aboutBox;
    ReadMeForm = readMeForm;
}

// Replaces the dialogs made by the constructor, which are destroyed here. Neither may be null, as
// Open2Click() and SaveStage() call them without a test.
void TForm1::setFileDialogs(std::unique_ptr<FileDialog> openDialog, std::unique_ptr<FileDialog> saveDialog)
{
    OpenDialog1 = std::move(openDialog);
    SaveDialog1 = std::move(saveDialog);
}

void TForm1::setErrorDisplay(std::unique_ptr<ErrorDisplay> display)
{
    m_errorDisplay = std::move(display);
}

// Runs a command and shows its failure as a message with a full stop added. What the command
// changed before it threw stays changed, so handlers do the work that can fail before they touch
// the editor's state.
void TForm1::runCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const stage::StageError &error) {
        m_errorDisplay->showError(error.message() + QLatin1Char('.'));
    } catch (const std::exception &error) {
        m_errorDisplay->showError(QString::fromLocal8Bit(error.what()) + QLatin1Char('.'));
    }
}

// Leaves the editor with the default stage and CurrentFileName untouched; while that name is
// empty, saving asks for one.
void TForm1::FormCreate()
{
    SaveMode = 0;
    DXDraw1->setColorTable(DXImageList1.buildColorTable());
    stage::applyDefaultLayout(MapData);
}

// Brings the screen in line with the state at each tick. Handlers therefore just set SelectedTip
// or MapData and need not repaint. For a code that is no chip the label keeps its last name.
void TForm1::DXTimer1Timer(int /*lagCount*/)
{
    if (stage::isChipCode(SelectedTip)) {
        const QString name = stage::chipName(SelectedTip);
        // Compared first, so that an unchanged name does not resize the label at each tick.
        if (Label1->text() != name) {
            Label1->setText(name);
            Label1->adjustSize();
        }
    }
    DrawMap();
}

void TForm1::DrawMap()
{
    if (!DXDraw1->canDraw())
        return;
    const platform::PictureItem *maptip = DXImageList1.find(QStringLiteral("maptip"));
    // Every frame starts black, so a cell shows its own chip and nothing
    // left over from the one it replaced.
    DXDraw1->clear();
    // Without the picture the frame is still presented, all black.
    if (maptip) {
        // The back buffer's pixels looked up once, not for each of the cells.
        const platform::PictureItem::Target surface(DXDraw1->backBuffer());
        // MapData is indexed by column first, then row: the cell in column 3, row 1 is
        // MapData[3][1], drawn at (60, 20).
        for (int r = 0; r < stage::kStageSize; ++r) {
            for (int c = 0; c < stage::kStageSize; ++c)
                maptip->draw(surface, QPoint(c * kCellPixels, r * kCellPixels), MapData[c][r]);
        }
    }
    DXDraw1->present();
}

void TForm1::tipClick(int code)
{
    SelectedTip = code;
}

// Puts the selected chip into the clicked cell; the next tick draws it. A click outside the map is
// ignored.
void TForm1::DXDraw1Click(QPointF pos)
{
    // The click's own position, in the area's coordinates: right whatever
    // the window's frame, menu bar or scale.
    const double x = std::floor(pos.x());
    const double y = std::floor(pos.y());
    // Bounds checked before the conversion to int, which is undefined for
    // values an int cannot hold (and NaN fails every comparison).
    if (!(x >= 0 && y >= 0 && x < kMapPixels && y < kMapPixels))
        return;
    // Integer division gives the cell: a click at (45.7, 19.2) is floored to (45, 19), which is
    // column 2, row 0. The largest value that passes the test, 439, gives 21, the last column.
    const int c = static_cast<int>(x) / kCellPixels;
    const int r = static_cast<int>(y) / kCellPixels;
    if (stage::isStageCell(c, r))
        MapData[c][r] = SelectedTip;
}

// Starts a new stage. Clearing the file name makes the next save ask for one instead of writing
// over the stage opened before.
void TForm1::Open1Click()
{
    SelectedTip = 0;
    CurrentFileName.clear();
    Edit1->setText(CurrentFileName);
    stage::applyDefaultLayout(MapData);
}

void TForm1::Open2Click()
{
    const std::optional<QString> path = OpenDialog1->execute();
    if (!path)
        return;
    // Load and parse first: a file that fails changes nothing, so the next
    // save cannot overwrite it with a mixture of two stages.
    const QByteArray text = stage::loadStageText(*path);
    // Parsed into a copy, so an exception part way through leaves MapData whole.
    stage::Grid grid = MapData;
    stage::parseStageText(text, grid);
    // From here on nothing is expected to fail: the name, the grid and the selection change
    // together once the whole file has been read.
    CurrentFileName = *path;
    Edit1->setText(CurrentFileName);
    MapData = grid;
    SelectedTip = 0;
}

void TForm1::Save2Click()
{
    SaveStage(1);
}

void TForm1::Save1Click()
{
    SaveStage(0);
}

// Mode 1 writes to the current file, mode 0 asks for a path first. Cancelling the dialog writes
// nothing. An exception from writing goes on to runCommand(), past the assignment to SaveMode.
void TForm1::SaveStage(std::int32_t mode)
{
    // Without a current file there is nothing to overwrite: Save2Click() on a new stage passes 1,
    // which becomes 0 here, so the dialog opens and SaveMode ends as 0.
    if (CurrentFileName.isEmpty())
        mode = 0;
    if (mode == 1) {
        stage::writeStage(MapData, CurrentFileName);
    } else if (mode == 0) {
        if (const std::optional<QString> path = SaveDialog1->execute())
            stage::writeStage(MapData, *path);
    }
    // Stored once the save is done (or cancelled): a save that fails leaves
    // the editor's state as it found it.
    SaveMode = mode;
}

void TForm1::N2Click()
{
    // Ends at once: no question, nothing written, no close handling.
    QApplication::exit(0);
}

void TForm1::ReadMeR1Click()
{
    if (ReadMeForm)
        ReadMeForm->exec();
}

void TForm1::About1Click()
{
    if (AboutBox)
        AboutBox->exec();
}
