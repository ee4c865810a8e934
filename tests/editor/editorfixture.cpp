// SPDX-License-Identifier: MIT
#include "editorfixture.h"
#include "mainwindowparts.h"

#include "platform/clickablepicture.h"
#include "platform/drawarea.h"
#include "platform/idletimer.h"
#include "recordingerrordisplay.h"
#include "stage/stagedocument.h"
#include "tests/platform/mousesteps.h"

#include <QGuiApplication>
#include <QTest>

EditorFixture::EditorFixture()
{
    window = std::make_unique<MainWindow>();
    windowparts::redrawTimer(*window)->setEnabled(false);
    window->setFileDialogs(std::make_unique<ScriptedFileDialog>(QStringLiteral("OpenDialog1"), &dialogs),
                           std::make_unique<ScriptedFileDialog>(QStringLiteral("SaveDialog1"), &dialogs));
    window->setErrorDisplay(std::make_unique<RecordingErrorDisplay>(&errors));
}

EditorFixture::~EditorFixture()
{
    window.reset();
    // A test may have announced a state of its own; leave the real one.
    emit qApp->applicationStateChanged(QGuiApplication::applicationState());
}

void EditorFixture::tick()
{
    emit windowparts::redrawTimer(*window)->timer(1);
}

void EditorFixture::pick(int code)
{
    QTest::mouseClick(windowparts::palettePicture(*window, code), Qt::LeftButton);
}

void EditorFixture::clickMap(QPointF pos)
{
    sendMouseSteps(*windowparts::mapView(*window),
                   {{Press, pos, Qt::LeftButton}, {Release, pos, Qt::LeftButton}});
}

const QImage &EditorFixture::shownFrame() const
{
    return windowparts::mapView(*window)->frame();
}
