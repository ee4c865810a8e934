// SPDX-License-Identifier: MIT
#pragma once

#include "editor/mainwindow.h"
#include "editor/mapview.h"
#include "platform/picturebutton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <stdexcept>
#include <string>

// The main window's parts, found the way any Qt code finds them: by object
// name. A missing part throws, which fails the test that asked for it.
namespace windowparts {

template <class T> T *find(const QObject &window, const QString &name)
{
    T *part = window.findChild<T *>(name);
    if (!part)
        throw std::runtime_error("the main window has no " + name.toStdString());
    return part;
}

inline MapView *mapView(const MainWindow &w)
{
    return find<MapView>(w, QStringLiteral("mapView"));
}

inline QLabel *selectedChipLabel(const MainWindow &w)
{
    return find<QLabel>(w, QStringLiteral("selectedChipLabel"));
}

inline QLineEdit *pathField(const MainWindow &w)
{
    return find<QLineEdit>(w, QStringLiteral("pathField"));
}

inline QLabel *logo(const MainWindow &w)
{
    return find<QLabel>(w, QStringLiteral("logo"));
}

/// The palette picture that selects chip `code`.
inline platform::PictureButton *palettePicture(const MainWindow &w, int code)
{
    return find<platform::PictureButton>(w, QStringLiteral("chipButton%1").arg(code));
}

inline QAction *action(const MainWindow &w, const char *name)
{
    return find<QAction>(w, QString::fromLatin1(name));
}

inline QMenu *menu(const MainWindow &w, const char *name)
{
    return find<QMenu>(w, QString::fromLatin1(name));
}

} // namespace windowparts
