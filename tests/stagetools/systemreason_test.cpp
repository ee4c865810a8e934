// SPDX-License-Identifier: MIT
// The reasons the command line and the error box give for a file that
// cannot be read or written: for every cause the reader and the writer
// meet, Japanese words of its own, worded for reading or for writing; and
// still Japanese, naming the number, for any other errno.
#include "stage/stagemessages.h"

#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace {

using files::WriteResult;
using stage::Face;
using stage::ReadFault;

/// Japanese, as the rest of the message is: some kana or kanji, and no
/// Latin letter, which would mean English crept in, nor a digit unless
/// `numbered` (an errno without words of its own).
testing::AssertionResult isJapanese(const std::string &reason, bool numbered = false)
{
    const QString text = QString::fromStdString(reason);
    bool japanese = false;
    for (const QChar ch : text) {
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (!numbered && ch.isDigit()))
            return testing::AssertionFailure() << "'" << reason << "' has Latin letters or digits";
        japanese = japanese || (ch.unicode() >= 0x3040 && ch.unicode() <= 0x9fff);
    }
    if (!japanese)
        return testing::AssertionFailure() << "'" << reason << "' is no Japanese";
    return testing::AssertionSuccess();
}

/// Each reason Japanese, and no two alike: `reasons` maps what failed to
/// what the user reads.
void expectJapaneseAndDistinct(const std::map<std::string, std::string> &reasons)
{
    std::map<std::string, std::string> causeOf;
    for (const auto &[cause, reason] : reasons) {
        EXPECT_TRUE(isJapanese(reason)) << cause;
        const auto [seen, fresh] = causeOf.emplace(reason, cause);
        EXPECT_TRUE(fresh) << cause << " and " << seen->second << " both read '" << reason << "'";
    }
}

#define SYSTEM_ERROR(e) std::pair(#e, e)

// What opening and reading a file named or given as standard input can
// answer (open, fstat, fcntl, read), on a local disk, a network or FUSE
// file system.
const std::pair<const char *, int> kReaderErrors[] = {
    SYSTEM_ERROR(ENOENT),  SYSTEM_ERROR(EACCES),       SYSTEM_ERROR(EPERM),     SYSTEM_ERROR(ENOTDIR),
    SYSTEM_ERROR(ELOOP),   SYSTEM_ERROR(ENAMETOOLONG), SYSTEM_ERROR(EIO),       SYSTEM_ERROR(EISDIR),
    SYSTEM_ERROR(EBADF),   SYSTEM_ERROR(EINVAL),       SYSTEM_ERROR(EMFILE),    SYSTEM_ERROR(ENFILE),
    SYSTEM_ERROR(ENOMEM),  SYSTEM_ERROR(EOVERFLOW),    SYSTEM_ERROR(ENXIO),     SYSTEM_ERROR(ENODEV),
    SYSTEM_ERROR(EAGAIN),  SYSTEM_ERROR(ESTALE),       SYSTEM_ERROR(ETIMEDOUT), SYSTEM_ERROR(ENOTCONN),
    SYSTEM_ERROR(EUCLEAN), SYSTEM_ERROR(ENOKEY),       SYSTEM_ERROR(EILSEQ),    SYSTEM_ERROR(ETXTBSY),
};

// What the calls of a write can answer (open, write, fsync, fchown, fchmod,
// rename, link, ftruncate, posix_fallocate, fsetxattr, close and the rest).
const std::pair<const char *, int> kWriterErrors[] = {
    SYSTEM_ERROR(ENOSPC),  SYSTEM_ERROR(EDQUOT),       SYSTEM_ERROR(EACCES),   SYSTEM_ERROR(EPERM),
    SYSTEM_ERROR(EROFS),   SYSTEM_ERROR(ENOENT),       SYSTEM_ERROR(ENOTDIR),  SYSTEM_ERROR(EFBIG),
    SYSTEM_ERROR(EIO),     SYSTEM_ERROR(ENAMETOOLONG), SYSTEM_ERROR(ELOOP),    SYSTEM_ERROR(EPIPE),
    SYSTEM_ERROR(EBADF),   SYSTEM_ERROR(EBUSY),        SYSTEM_ERROR(ETXTBSY),  SYSTEM_ERROR(EXDEV),
    SYSTEM_ERROR(EMLINK),  SYSTEM_ERROR(EINVAL),       SYSTEM_ERROR(EISDIR),   SYSTEM_ERROR(ENOTEMPTY),
    SYSTEM_ERROR(EEXIST),  SYSTEM_ERROR(EAGAIN),       SYSTEM_ERROR(EINTR),    SYSTEM_ERROR(EOVERFLOW),
    SYSTEM_ERROR(ERANGE),  SYSTEM_ERROR(E2BIG),        SYSTEM_ERROR(ENXIO),    SYSTEM_ERROR(ENODEV),
    SYSTEM_ERROR(ESPIPE),  SYSTEM_ERROR(EMFILE),       SYSTEM_ERROR(ENFILE),   SYSTEM_ERROR(ENOMEM),
    SYSTEM_ERROR(ENOTSUP), SYSTEM_ERROR(ENOSYS),       SYSTEM_ERROR(ENOLCK),   SYSTEM_ERROR(EDEADLK),
    SYSTEM_ERROR(ESTALE),  SYSTEM_ERROR(ETIMEDOUT),    SYSTEM_ERROR(ENOTCONN), SYSTEM_ERROR(EUCLEAN),
    SYSTEM_ERROR(ENOKEY),  SYSTEM_ERROR(ECANCELED),    SYSTEM_ERROR(EILSEQ),   SYSTEM_ERROR(EFAULT),
};

TEST(Reasons, EachCauseTheReaderMeetsHasItsOwn)
{
    std::map<std::string, std::string> reasons = {
        {"a folder", stage::readReason({ReadFault::Cause::Folder})},
        {"a pipe, socket or device", stage::readReason({ReadFault::Cause::NotARegularFile})},
    };
    for (const auto &[name, error] : kReaderErrors) {
        // A folder is said once, whether the reader or the system found it.
        if (error != EISDIR)
            reasons[name] = stage::readReason({ReadFault::Cause::System, error});
    }
    expectJapaneseAndDistinct(reasons);
    EXPECT_EQ(stage::readReason({ReadFault::Cause::System, EISDIR}), reasons["a folder"]);
    EXPECT_EQ(stage::readReason({}), "");
}

TEST(Reasons, EachCauseTheWriterMeetsHasItsOwn)
{
    std::map<std::string, std::string> reasons = {
        {"no regular file", stage::writeReason({WriteResult::Cause::NotARegularFile})},
        {"the input itself", stage::writeReason({WriteResult::Cause::KeptFile})},
    };
    for (const auto &[name, error] : kWriterErrors)
        reasons[name] = stage::writeReason({WriteResult::Cause::System, error});
    expectJapaneseAndDistinct(reasons);
    EXPECT_EQ(stage::writeReason({}), "");
}

// The same cause in the words of what was being done: a file that is not
// there when it is read, its folder when it is written; the right to read
// or to write.
TEST(Reasons, AreWordedForReadingOrWriting)
{
    struct Row {
        int error;
        const char *reading;
        const char *writing;
    };
    const Row rows[] = {
        {ENOENT, "ファイルがありません", "フォルダーがありません"},
        {EACCES, "読み込む権限がありません", "書き込む権限がありません"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::strerror(row.error));
        EXPECT_EQ(stage::readReason({ReadFault::Cause::System, row.error}), row.reading);
        EXPECT_EQ(stage::writeReason({WriteResult::Cause::System, row.error}), row.writing);
    }
    // Refusing what is no regular file is one rule for both.
    EXPECT_EQ(stage::readReason({ReadFault::Cause::NotARegularFile}),
              stage::writeReason({WriteResult::Cause::NotARegularFile}));
}

// Whatever the system answers, never its English text; the unforeseen
// named by its number.
TEST(Reasons, NoErrnoFallsToTheSystemsEnglish)
{
    for (const Face face : {Face::Reading, Face::Writing}) {
        for (int error = 1; error < 200; ++error) {
            const std::string reason = stage::systemReason(error, face);
            EXPECT_NE(reason, std::strerror(error)) << error;
            EXPECT_TRUE(isJapanese(reason, true)) << error;
        }
        EXPECT_EQ(stage::systemReason(9999, face), "システムのエラー番号 9999 です");
    }
}

} // namespace
