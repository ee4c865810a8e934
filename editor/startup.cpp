// SPDX-License-Identifier: MIT
#include "editor/startup.h"

#include "files/cp932.h"
#include "platform/formstyle.h"
#include "platform/tilesheet.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <cstdio>

QIcon applicationIcon()
{
    // The sizes title bars and task switchers ask a window for. On X11 every
    // size goes to the window manager as pixels, so the large ones, which
    // menus and file managers take from the installed icon theme instead,
    // would only cost memory here.
    QIcon icon;
    for (const pictures::PicturePixels &size : pictures::windowIconPixels())
        icon.addPixmap(pixmapOf(size));
    return icon;
}

QPixmap pixmapOf(const pictures::PicturePixels &picture)
{
    return QPixmap::fromImage(
        platform::imageOverPixels(picture.argb, picture.width, picture.height,
                                  picture.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32));
}

void prepareApplication(QApplication &app)
{
    // The title names the program's taskbar entry and captions error boxes.
    QApplication::setApplicationName(QStringLiteral("Varnhlot3"));
    QApplication::setFont(platform::formFont());
    // Every window of the program shows its own icon, and desktops (Wayland
    // ones too) find the menu entry and icon that belong to the windows.
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(kDesktopEntryId);

    // Qt's file dialog reads its history, side bar and columns from the
    // "QtProject" settings as it is built and writes them back as it is
    // destroyed. The editor reads no configuration and keeps nothing between
    // runs: Qt's settings files are put where no file can be, in a "folder"
    // that is the null device, so that nothing is read and nothing written.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QStringLiteral("/dev/null"));

    // The program speaks Japanese whatever the desktop's language, so the
    // toolkit's own dialogs should as well: their texts, and the sizes,
    // dates and file types they list.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;

    // A system without iconv's CP932 module has no CP932 decoder. Stages,
    // being digits, still load and save, so the editor runs on; only the
    // characters of a bad file cannot be shown in its error message, and
    // the user should know why.
    if (!files::cp932Available()) {
        std::fprintf(stderr,
                     "varnhlot3: this system has no CP932 decoder (iconv); stages still open and "
                     "save, but error messages show any character other than ASCII as U+FFFD.\n");
    }
}
