// SPDX-License-Identifier: MIT
#include "platform/fontconfigloader.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

// The loader is only worth its thread if Qt takes the configuration it read
// rather than reading its own. Run in a process with no application object
// yet, as the editor's start is.
TEST(FontConfigLoader, QtTakesTheConfigurationItRead)
{
    platform::FontConfigLoader loader;
    loader.wait();
    loader.wait();
    FcConfig *const read = FcConfigGetCurrent();
    ASSERT_NE(read, nullptr);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "fontconfigloader_test";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("IPAPGothic")));
    EXPECT_EQ(FcConfigGetCurrent(), read);
}
