// SPDX-License-Identifier: MIT
#include "editorfixture.h"
#include "mainwindowparts.h"

#include "recordingerrordisplay.h"
#include "stage/stagedocument.h"
#include "tests/platform/mousesteps.h"

#include <QGuiApplication>
#include <QTest>

// Sets up a main window whose file dialogs work from the dialogs script and whose errors land in a
// list, so no modal box blocks a test. Helpers then drive it with mouse events sent to its own
// widgets.
EditorFixture::EditorFixture()
{
    window = std::make_unique<MainWindow>();
    window->setFileDialogs(std::make_unique<ScriptedFileDialog>(QStringLiteral("openDialog"), &dialogs),
                           std::make_unique<ScriptedFileDialog>(QStringLiteral("saveDialog"), &dialogs));
    window->setErrorDisplay(std::make_unique<RecordingErrorDisplay>(&errors));
}

EditorFixture::~EditorFixture()
{
    window.reset();
    // A test may have announced a state of its own; leave the real one.
    emit qApp->applicationStateChanged(QGuiApplication::applicationState());
}

void EditorFixture::pick(int code)
{
    QTest::mouseClick(windowparts::palettePicture(*window, code), Qt::LeftButton);
}

void EditorFixture::clickMap(QPointF pos)
{
    sendMouseSteps(*windowparts::mapView(*window)->viewport(),
                   {{Press, pos, Qt::LeftButton}, {Release, pos, Qt::LeftButton}});
}

QImage EditorFixture::shownFrame() const
{
    return windowparts::mapView(*window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
