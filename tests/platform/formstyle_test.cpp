// SPDX-License-Identifier: MIT
#include "platform/formstyle.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

/// A letter of a script that `family` lacks and some other installed font
/// has, or a null character where the machine has none.
QChar letterFoundOnlyElsewhere(const QString &family)
{
    // Armenian, Hebrew, Thai, Georgian, Devanagari: none is Japanese.
    const QRawFont own = QRawFont::fromFont(QFont(family));
    const QStringList families = QFontDatabase::families();
    for (const char16_t letter : {u'\u0531', u'\u05D0', u'\u0E01', u'\u10D0', u'\u0905'}) {
        if (own.supportsCharacter(QChar(letter)))
            continue;
        for (const QString &other : families) {
            if (QRawFont::fromFont(QFont(other)).supportsCharacter(QChar(letter)))
                return QChar(letter);
        }
    }
    return {};
}

} // namespace

// One family: Qt then looks up fallback fonts only when a character is
// missing, where a list of families costs a lookup for each script at the
// start. A character that the family lacks must still be drawn from another
// font, not as a box.
TEST(FormFont, IsOneInstalledFamilyThatBorrowsWhatItLacks)
{
    const QFont font = platform::formFont();
    ASSERT_EQ(font.families().size(), 1) << font.families().join(u", ").toStdString();
    const QString family = font.families().first();
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
    EXPECT_EQ(QFontInfo(font).family(), family);
    EXPECT_EQ(font.pixelSize(), 12);

    const QChar letter = letterFoundOnlyElsewhere(family);
    if (letter.isNull())
        GTEST_SKIP() << "no installed font has a letter that " << family.toStdString() << " lacks";
    QTextLayout layout(QStringLiteral(u"ファイル") + letter, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool borrowed = false;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const bool own = run.rawFont().familyName() == family;
        for (const quint32 glyph : run.glyphIndexes()) {
            EXPECT_NE(glyph, 0u) << "a box in " << run.rawFont().familyName().toStdString();
            borrowed = borrowed || (!own && glyph != 0);
        }
    }
    EXPECT_TRUE(borrowed) << "U+" << std::hex << int(letter.unicode()) << " was not taken from another font";
}
