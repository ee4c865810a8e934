// SPDX-License-Identifier: MIT
// File names as the system has them: any bytes. A name that is no UTF-8
// (Shift-JIS from an archive made on Japanese Windows) must come back to
// the very same bytes, and show to people as they would read it.
#include "files/cp932.h"
#include "files/filename.h"
#include "stage/stageerror.h"
#include "stage/stagefile.h"
#include "stagetestdata.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct NameRow {
    const char *name;
    QByteArray bytes;
    QString shown; ///< displayFileName() of the decoded name
};

void PrintTo(const NameRow &row, std::ostream *out)
{
    *out << row.name;
}

class FileNames : public testing::TestWithParam<NameRow>
{
};

const QString kBad = QString(QChar(QChar::ReplacementCharacter));

TEST_P(FileNames, ComeBackToTheirBytesAndShowAsPeopleReadThem)
{
    const NameRow &row = GetParam();
    const QString name = files::decodeFileName(row.bytes);
    EXPECT_EQ(files::encodeFileName(name).toHex(' '), row.bytes.toHex(' '));
    // Names that are UTF-8 are plain text, which Qt's own file classes use.
    const bool utf8 = QString::fromUtf8(row.bytes).toUtf8() == row.bytes
        && !QString::fromUtf8(row.bytes).contains(QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(files::hasRawBytes(name), !utf8);
    if (utf8) {
        EXPECT_EQ(name, QString::fromUtf8(row.bytes));
    }
    if (files::cp932Available() || !files::hasRawBytes(name)) {
        EXPECT_EQ(files::displayFileName(name), row.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileNames,
    testing::Values(NameRow{"Ascii", "/tmp/stage 1.st2", u"/tmp/stage 1.st2"_s},
                    NameRow{"Utf8Japanese", "/tmp/\xe6\xb0\xb7/\xe9\x9d\xa2.st2", u"/tmp/氷/面.st2"_s},
                    NameRow{"FourByteUtf8", "\xf0\x9f\xa7\x8a.st2", u"🧊.st2"_s},
                    // U+1F4C4 is D83D DCC4 in UTF-16: its second half is no
                    // stand-in for a byte, alone or beside a stray byte.
                    NameRow{"FourByteUtf8EndingLikeAStandIn", "\xf0\x9f\x93\x84.st2", u"📄.st2"_s},
                    NameRow{"FourByteUtf8BesideAStrayByte", "\xf0\x9f\x93\x84\xff.st2",
                            u"📄"_s + kBad + u".st2"_s},
                    // The last and first code points of each length, read
                    // one by one since a stray byte makes the name no UTF-8.
                    NameRow{"EachLengthsEdgesBesideAStrayByte",
                            "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xff.st2",
                            u"\u007f\u0080\u07ff\u0800\uffff\U00010000"_s + kBad + u".st2"_s},
                    // "ステージ1.st2" as Japanese Windows writes it.
                    NameRow{"Cp932",
                            "/tmp/\x83X\x83"
                            "e\x81[\x83W1.st2",
                            u"/tmp/ステージ1.st2"_s},
                    // Each part read on its own: a UTF-8 folder stays UTF-8.
                    NameRow{"Cp932InAUtf8Folder",
                            "/tmp/\xe6\xb0\xb7/\x83X\x83"
                            "e\x81[\x83W1.st2",
                            u"/tmp/氷/ステージ1.st2"_s},
                    NameRow{"Cp932Folder",
                            "/tmp/\x83X\x83"
                            "e\x81[\x83W/a.st2",
                            u"/tmp/ステージ/a.st2"_s},
                    // Neither UTF-8 nor CP932: each stray byte shows as U+FFFD.
                    NameRow{"StrayBytes", "/tmp/a\xff\xfe.st2", u"/tmp/a"_s + kBad + kBad + u".st2"_s},
                    NameRow{"Latin1", "/tmp/caf\xe9.st2", u"/tmp/caf"_s + kBad + u".st2"_s},
                    // Forms UTF-8 forbids are bytes like any other, kept as they are,
                    // and shown as CP932 where they are CP932: half-width kana, a kanji.
                    NameRow{"Overlong", "\xc0\xaf.st2", u"ﾀｯ.st2"_s},
                    NameRow{"TruncatedSequence", "a\xe6\xb0", u"a豌"_s},
                    NameRow{"EncodedSurrogate", "\xed\xb2\x80.st2", kBad + kBad + kBad + u".st2"_s}),
    [](const testing::TestParamInfo<NameRow> &info) { return std::string(info.param.name); });

/// The names in `folder`, as the system lists them.
QList<QByteArray> listing(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The reader and the writer reach a file by its own bytes, in a folder
// whose name is no UTF-8 either, and say which file in its readable form.
TEST(FileNamesOnDisk, AStageNamedInCp932ReadsAndSavesToTheSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto clean = qScopeGuard([&dir] { stagetest::emptyFolder(dir.path()); });
    const QByteArray folder = QFile::encodeName(dir.path()) + "/\x95X\x82\xcc\x96\xca"; // 氷の面
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QByteArray file = folder
        + "/\x83X\x83"
          "e\x81[\x83W1.st2"; // ステージ1.st2
    const stage::Grid stage = stagetest::randomGrid(7);
    ASSERT_TRUE(stagetest::writeBytes(files::decodeFileName(file), stage::stageLine(stage)));
    const QString path = files::decodeFileName(file);

    EXPECT_TRUE(stagetest::sameGrid(stage::readStageGrid(path), stage));

    const stage::Grid other = stagetest::randomGrid(8);
    stage::writeStage(other, path);
    EXPECT_EQ(stagetest::readBytes(files::decodeFileName(file)), stage::stageLine(other));
    EXPECT_EQ(listing(folder),
              QList<QByteArray>{"\x83X\x83"
                                "e\x81[\x83W1.st2"})
        << "saved beside it";

    if (!files::cp932Available())
        GTEST_SKIP() << "no CP932 decoder: the names show as U+FFFD";
    const QString shownFolder = dir.path() + u"/氷の面"_s;
    try {
        stage::readStageGrid(files::decodeFileName(folder
                                                   + "/\x83X\x83"
                                                     "e\x81[\x83W2.st2"));
        ADD_FAILURE() << "a missing file was read";
    } catch (const stage::StageError &error) {
        EXPECT_EQ(error.message(), u"ファイル %1/ステージ2.st2 は開けません"_s.arg(shownFolder));
        EXPECT_FALSE(error.hasPosition());
    }
    // A folder that is not there: nothing can be created in it.
    try {
        stage::writeStage(other,
                          files::decodeFileName(folder
                                                + "/\x83X\x83"
                                                  "e\x81[\x83W/a.st2"));
        ADD_FAILURE() << "a file was created in a missing folder";
    } catch (const stage::StageError &error) {
        EXPECT_EQ(error.message(), u"ファイル %1/ステージ/a.st2 を作成できません"_s.arg(shownFolder));
    }
}

} // namespace
