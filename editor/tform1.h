// SPDX-License-Identifier: MIT
#pragma once

#include "platform/picturelist.h"

#include <QMainWindow>
#include <QPointF>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class ErrorDisplay;
class FileDialog;
class TAboutBox;
class TReadMeForm;

namespace platform {
class ClickablePicture;
class DrawArea;
class IdleTimer;
class Panel;
} // namespace platform

/// The main window: the map, the chip palette, the path field and the menu.
/// It wires the controls to the editor's state (stage/editorstate.h) and
/// keeps no state of its own beyond its controls.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    /// The windows that the "その他" menu shows; owned by the caller.
    void setSecondaryWindows(TAboutBox *aboutBox, TReadMeForm *readMeForm);

    /// Stand-ins for the file dialogs and the error box (tests).
    void setFileDialogs(std::unique_ptr<FileDialog> openDialog, std::unique_ptr<FileDialog> saveDialog);
    void setErrorDisplay(std::unique_ptr<ErrorDisplay> display);

    // Controls, named as in the window's layout.
    platform::DrawArea *DXDraw1 = nullptr;
    platform::Panel *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    std::array<platform::ClickablePicture *, 10> tips{};
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    platform::PictureList DXImageList1;
    platform::IdleTimer *DXTimer1 = nullptr;

    // Menu items.
    QMenu *File1 = nullptr;
    QAction *Open1 = nullptr;
    QAction *Open2 = nullptr;
    QAction *Save2 = nullptr;
    QAction *Save1 = nullptr;
    QAction *N1 = nullptr;
    QAction *N2 = nullptr;
    QMenu *N3 = nullptr;
    QAction *ReadMeR1 = nullptr;
    QAction *About1 = nullptr;

    // Handlers.
    void FormCreate();
    void DXTimer1Timer(int lagCount);
    void tipClick(int code);
    void tip0Click() { tipClick(0); }
    void tip1Click() { tipClick(1); }
    void tip2Click() { tipClick(2); }
    void tip3Click() { tipClick(3); }
    void tip4Click() { tipClick(4); }
    void tip5Click() { tipClick(5); }
    void tip6Click() { tipClick(6); }
    void tip7Click() { tipClick(7); }
    void tip8Click() { tipClick(8); }
    void tip9Click() { tipClick(9); }
    /// Places the selected chip in the cell under `pos`, a point in the
    /// drawing area's own coordinates.
    void DXDraw1Click(QPointF pos);
    void Open1Click();
    void Open2Click();
    void Save2Click();
    void Save1Click();
    void N2Click();
    void ReadMeR1Click();
    void About1Click();

private:
    void buildControls();
    void buildMenu();
    /// Runs a menu command; a command that fails ends there and its message
    /// is shown by the error display. The one place errors are caught.
    void runCommand(const std::function<void()> &command);
    QAction *addCommand(QMenu *menu, const char *objectName, const QString &caption,
                        void (TForm1::*handler)());
    void DrawMap();
    /// Save (mode 1: to the file opened last, when there is one) or Save As
    /// (mode 0: asks for a path).
    void SaveStage(std::int32_t mode);

    std::unique_ptr<FileDialog> OpenDialog1;
    std::unique_ptr<FileDialog> SaveDialog1;
    std::unique_ptr<ErrorDisplay> m_errorDisplay;
    TAboutBox *AboutBox = nullptr;
    TReadMeForm *ReadMeForm = nullptr;
};
