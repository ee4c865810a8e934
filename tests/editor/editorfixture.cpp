// SPDX-License-Identifier: MIT
#include "editorfixture.h"

#include "platform/clickablepicture.h"
#include "platform/drawarea.h"
#include "platform/idletimer.h"
#include "recordingerrordisplay.h"
#include "stage/editorstate.h"
#include "tests/platform/mousesteps.h"

#include <QGuiApplication>
#include <QTest>

EditorFixture::EditorFixture()
{
    stage::resetEditorState();
    form = std::make_unique<TForm1>();
    form->DXTimer1->setEnabled(false);
    form->setFileDialogs(std::make_unique<ScriptedFileDialog>(QStringLiteral("OpenDialog1"), &dialogs),
                         std::make_unique<ScriptedFileDialog>(QStringLiteral("SaveDialog1"), &dialogs));
    form->setErrorDisplay(std::make_unique<RecordingErrorDisplay>(&errors));
}

EditorFixture::~EditorFixture()
{
    form.reset();
    // A test may have announced a state of its own; leave the real one.
    emit qApp->applicationStateChanged(QGuiApplication::applicationState());
    stage::resetEditorState();
}

void EditorFixture::tick()
{
    emit form->DXTimer1->timer(1);
}

void EditorFixture::pick(int code)
{
    QTest::mouseClick(form->tips[code], Qt::LeftButton);
}

void EditorFixture::clickMap(QPointF pos)
{
    sendMouseSteps(*form->DXDraw1, {{Press, pos, Qt::LeftButton}, {Release, pos, Qt::LeftButton}});
}

const QImage &EditorFixture::backFrame() const
{
    return form->DXDraw1->backBuffer();
}

const QImage &EditorFixture::frontFrame() const
{
    return form->DXDraw1->frontBuffer();
}
