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
/// and the error box.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture();
    ~EditorFixture() override;

    /// Picks chip `code` by clicking its palette picture.
    void pick(int code);
    /// A left click (press and release) at `pos` on the map.
    void clickMap(QPointF pos);

    /// What the map view paints now, 440 x 440.
    QImage shownFrame() const;

    std::unique_ptr<MainWindow> window;
    DialogScript dialogs;
    QStringList errors;
};
