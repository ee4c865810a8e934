// SPDX-License-Identifier: MIT
#include "dialogs/linklabel.h"

#include <QApplication>
#include <QUrl>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // ctest sets this too; a run by hand should not need a display either.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No test may start a real browser or mail program, even by accident.
    LinkLabel::setOpener([](const QUrl &) { return false; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
