// SPDX-License-Identifier: MIT
#pragma once

#include "editor/mainwindow.h"
#include "scriptedfiledialog.h"

#include <QImage>
#include <QPointF>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

/// A main window as at program start, with stand-ins for the file dialogs
/// and the error box, and its redraw timer switched off so that each test
/// decides when a tick happens.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture();
    ~EditorFixture() override;

    /// One tick of the redraw timer, delivered as the timer delivers it.
    void tick();
    /// Picks chip `code` by clicking its palette picture.
    void pick(int code);
    /// A left click (press and release) at `pos` in the drawing area.
    void clickMap(QPointF pos);

    /// The map's frame, as the last tick drew it.
    const QImage &shownFrame() const;

    std::unique_ptr<MainWindow> window;
    DialogScript dialogs;
    QStringList errors;
};
