// SPDX-License-Identifier: MIT
#include "stage/filewriteerror.h"

#include "files/filename.h"
#include "stage/stagemessages.h"

namespace stage {

// Carries a write from Qt's types to the writer in files/ and turns a result that is not written()
// into a thrown FileWriteError. Both entry points convert the bytes and options, make one call and
// check its result, which the exception keeps for cause() and systemError().
FileWriteError::FileWriteError(const QString &path, files::WriteResult result)
    : StageError(QString::fromStdString(cannotCreateMessage(files::encodeFileName(path).toStdString())), 0, 0,
                 QString::fromStdString(writeReason(result))),
      m_result(result)
{
}

namespace {

files::WriteRules rulesFor(const FileWriteOptions &options)
{
    return {options.sync, options.inPlace, files::encodeFileName(options.keep).toStdString()};
}

// A view, not a copy: the caller's bytes must stay alive until the writer returns.
std::string_view viewOf(QByteArrayView bytes)
{
    return {bytes.data(), static_cast<size_t>(bytes.size())};
}

} // namespace

void writeFile(const QString &path, QByteArrayView bytes, const FileWriteOptions &options)
{
    const files::WriteResult result
        = files::writeFile(files::encodeFileName(path).toStdString(), viewOf(bytes), rulesFor(options));
    if (!result.written())
        throw FileWriteError(path, result);
}

// `name` plays no part in the write; it only reaches the error.
void writeStream(int fd, const QString &name, QByteArrayView bytes, const FileWriteOptions &options)
{
    const files::WriteResult result = files::writeStream(fd, viewOf(bytes), rulesFor(options));
    if (!result.written())
        throw FileWriteError(name, result);
}

} // namespace stage
