// SPDX-License-Identifier: MIT
// Renders the about box and the read-me window to PNG files, for the docs:
//   QT_QPA_PLATFORM=offscreen dialogs_screenshots <output folder>
#include "dialogs/aboutbox.h"
#include "dialogs/readmewindow.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>

namespace {

bool save(QWidget &window, const QString &path)
{
    window.show();
    QCoreApplication::processEvents();
    const bool ok = window.grab().save(path);
    window.hide();
    QTextStream(stderr) << (ok ? "wrote " : "could not write ") << path << '\n';
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    AboutBox about;
    ReadMeWindow readMe;
    const bool ok = save(about, out.filePath(QStringLiteral("about-box.png")))
        && save(readMe, out.filePath(QStringLiteral("readme-window.png")));
    return ok ? 0 : 1;
}
