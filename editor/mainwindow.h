// SPDX-License-Identifier: MIT
#pragma once

#include "stage/chips.h"
#include "stage/stagedocument.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class AboutBox;
class Announcer;
class ChipPalette;
class ErrorDisplay;
class FileDialog;
class MapView;
class ReadMeWindow;

/// The main window: the map view, the chip palette, the selected chip, the
/// path field and the menu. It wires them to the stage document it owns;
/// each of them follows the document's own announcements of what changed.
/// What a placement, a pick on the map, New, Open or a save did is also
/// said to a screen reader, through one announcer.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    /// The windows that the "その他" menu shows; owned by the caller.
    void setSecondaryWindows(AboutBox *aboutBox, ReadMeWindow *readMeWindow);

    /// Stand-ins for the file dialogs and the error box (tests).
    void setFileDialogs(std::unique_ptr<FileDialog> openDialog, std::unique_ptr<FileDialog> saveDialog);
    void setErrorDisplay(std::unique_ptr<ErrorDisplay> display);

    /// The stage being edited.
    stage::StageDocument &document() { return m_document; }
    const stage::StageDocument &document() const { return m_document; }

    // The menu's commands. A command that fails shows its message in the
    // error box and leaves the stage as it was.
    void newStage();
    void openStage();
    /// Opens `path` as Open does once its dialog has answered: on success
    /// the map shows the stage, the path field names it and chip 0 is
    /// selected; on failure the error box shows and nothing changes.
    void openStageFile(const QString &path);
    void saveStage();
    void saveStageAs();
    void quit();
    void showReadMe();
    void showAbout();

    /// Shown at its place, (202, 103), or moved as little as it takes to be
    /// all on the screen, frame included.
    void setVisible(bool visible) override;

protected:
    // A single local file dropped on the window is opened; anything else is
    // refused.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    QAction *addCommand(QMenu *menu, const char *objectName, const QString &caption,
                        void (MainWindow::*command)());
    /// Runs a menu command; the one place its errors are caught and shown.
    void runCommand(const std::function<void()> &command);

    /// Places the selected chip in a cell, by click or key.
    void placeChip(int column, int row);
    /// The label and the palette show the document's selected chip.
    void showSelectedChip();
    void loadStage(const QString &path);
    /// Writes the stage to `path`, for Save and Save As alike.
    void writeStage(const QString &path);
    /// Tells the file dialogs that the stage at `path` was opened or saved.
    void stageFileUsed(const QString &path);
    /// Shows the document's file name in the path field, whole in its tool tip.
    void showFileName();

    stage::StageDocument m_document;

    MapView *m_mapView = nullptr;
    ChipPalette *m_palette = nullptr;
    Announcer *m_announcer = nullptr;
    QLabel *m_selectedChipLabel = nullptr;
    QLineEdit *m_pathField = nullptr;
    bool m_dragIsStageFile = false; ///< what is being dragged over the window

    std::unique_ptr<FileDialog> m_openDialog;
    std::unique_ptr<FileDialog> m_saveDialog;
    std::unique_ptr<ErrorDisplay> m_errorDisplay;
    AboutBox *m_aboutBox = nullptr;
    ReadMeWindow *m_readMeWindow = nullptr;
};
