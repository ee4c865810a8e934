// SPDX-License-Identifier: MIT
#pragma once

#include "pictures/picturepixels.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

class QApplication;

/// The desktop entry's id (without ".desktop"), by which desktops match the
/// program's windows to its menu entry and icon.
inline const QString kDesktopEntryId = QStringLiteral("org.example.varnhlot3");

/// The program's icon, in every size its artwork is drawn in.
QIcon applicationIcon();

/// A picture held as plain pixels, ready to show.
QPixmap pixmapOf(const pictures::PicturePixels &picture);

/// Settings every run of the editor shares, tests included: the title, the
/// font, the toolkit's own Japanese texts for dialogs and buttons, and no
/// settings file of the toolkit's read or written.
void prepareApplication(QApplication &app);
