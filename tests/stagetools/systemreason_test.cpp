// SPDX-License-Identifier: MIT
// The reasons the command line adds to a failed write: Japanese for every
// errno a writer can meet (open, write, fsync, fchown, fchmod, rename,
// link, ftruncate, posix_fallocate, fsetxattr, close and the rest), and
// still Japanese, naming the number, for any other.
#include "stagetools/stagetools.h"

#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace {

QString reasonOf(int error)
{
    return QString::fromStdString(stagetools::systemReason(error));
}

/// Japanese, as the rest of the message is: some kana or kanji, and no
/// Latin letter, which would mean English crept in.
testing::AssertionResult isJapanese(const QString &reason)
{
    bool japanese = false;
    for (const QChar ch : reason) {
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'))
            return testing::AssertionFailure() << "'" << reason.toStdString() << "' has Latin letters";
        japanese = japanese || (ch.unicode() >= 0x3040 && ch.unicode() <= 0x9fff);
    }
    if (!japanese)
        return testing::AssertionFailure() << "'" << reason.toStdString() << "' is no Japanese";
    return testing::AssertionSuccess();
}

struct ErrnoRow {
    const char *name;
    int error;
};

void PrintTo(const ErrnoRow &row, std::ostream *out)
{
    *out << row.name;
}

#define ERRNO_ROW(e)                                                                                         \
    ErrnoRow                                                                                                 \
    {                                                                                                        \
#e, e                                                                                                \
    }

// What the system calls of a write can answer, on a local disk, a network
// or FUSE file system, or an encrypted folder.
const ErrnoRow kWriterErrors[] = {
    ERRNO_ROW(ENOSPC),  ERRNO_ROW(EDQUOT),       ERRNO_ROW(EACCES),   ERRNO_ROW(EPERM),
    ERRNO_ROW(EROFS),   ERRNO_ROW(ENOENT),       ERRNO_ROW(ENOTDIR),  ERRNO_ROW(EFBIG),
    ERRNO_ROW(EIO),     ERRNO_ROW(ENAMETOOLONG), ERRNO_ROW(ELOOP),    ERRNO_ROW(EPIPE),
    ERRNO_ROW(EBADF),   ERRNO_ROW(EBUSY),        ERRNO_ROW(ETXTBSY),  ERRNO_ROW(EXDEV),
    ERRNO_ROW(EMLINK),  ERRNO_ROW(EINVAL),       ERRNO_ROW(EISDIR),   ERRNO_ROW(ENOTEMPTY),
    ERRNO_ROW(EEXIST),  ERRNO_ROW(EAGAIN),       ERRNO_ROW(EINTR),    ERRNO_ROW(EOVERFLOW),
    ERRNO_ROW(ERANGE),  ERRNO_ROW(E2BIG),        ERRNO_ROW(ENXIO),    ERRNO_ROW(ENODEV),
    ERRNO_ROW(ESPIPE),  ERRNO_ROW(EMFILE),       ERRNO_ROW(ENFILE),   ERRNO_ROW(ENOMEM),
    ERRNO_ROW(ENOTSUP), ERRNO_ROW(ENOSYS),       ERRNO_ROW(ENOLCK),   ERRNO_ROW(EDEADLK),
    ERRNO_ROW(ESTALE),  ERRNO_ROW(ETIMEDOUT),    ERRNO_ROW(ENOTCONN), ERRNO_ROW(EUCLEAN),
    ERRNO_ROW(ENOKEY),  ERRNO_ROW(ECANCELED),    ERRNO_ROW(EILSEQ),   ERRNO_ROW(EFAULT),
};

class WriterErrors : public testing::TestWithParam<ErrnoRow>
{
};

TEST_P(WriterErrors, HaveTheirOwnJapaneseReason)
{
    const ErrnoRow &row = GetParam();
    const QString reason = reasonOf(row.error);
    EXPECT_TRUE(isJapanese(reason));
    EXPECT_FALSE(reason.contains(QString::number(row.error)))
        << "fell to the unforeseen: " << reason.toStdString();
    // No two say the same of different failures.
    for (const ErrnoRow &other : kWriterErrors) {
        if (other.error != row.error) {
            EXPECT_NE(reasonOf(other.error), reason) << other.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Errno, WriterErrors, testing::ValuesIn(kWriterErrors),
                         [](const testing::TestParamInfo<ErrnoRow> &info) {
                             return std::string(info.param.name);
                         });

// Their other names on this system are the same errors.
TEST(SystemReason, AliasesReadAsTheirErrors)
{
    EXPECT_EQ(reasonOf(EWOULDBLOCK), reasonOf(EAGAIN));
    EXPECT_EQ(reasonOf(EOPNOTSUPP), reasonOf(ENOTSUP));
    EXPECT_EQ(reasonOf(EDEADLOCK), reasonOf(EDEADLK));
}

// Whatever the system answers, never its English text.
TEST(SystemReason, NoErrnoFallsToTheSystemsEnglish)
{
    for (int error = 1; error < 200; ++error) {
        const QString reason = reasonOf(error);
        EXPECT_TRUE(isJapanese(reason)) << error;
        EXPECT_NE(reason, QString::fromLocal8Bit(std::strerror(error))) << error;
    }
    EXPECT_EQ(reasonOf(9999), QStringLiteral("システムのエラー番号 9999 です"));
}

} // namespace
