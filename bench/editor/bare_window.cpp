// SPDX-License-Identifier: MIT
// The yardstick for the editor's start-up: the least a Qt program with a main
// window of the editor's size does before its window shows. A 640 x 460
// client area under a menu bar with two menus, nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    auto *client = new QWidget(&window);
    client->setFixedSize(640, 460);
    window.setCentralWidget(client);
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
    window.menuBar()->addMenu(QStringLiteral("&Other"));
    window.setFixedSize(640, 460 + window.menuBar()->sizeHint().height());

    window.show();
    return QApplication::exec();
}
