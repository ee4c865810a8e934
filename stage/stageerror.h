// SPDX-License-Identifier: MIT
#pragma once

#include "stage/characterplace.h"

#include <QString>

#include <stdexcept>

namespace stage {

/// A failure of the stage file's reader or writer. The message is the text
/// the user sees, without a closing full stop. A failure at a character of
/// the file also says where: its line and column, both from 1, the column
/// counted in characters as the reader decodes them (what a text editor
/// shows); 0 for both where there is no such place (a file that cannot be
/// opened or written). A file that cannot be opened, read or written also
/// says why, in the words of the system's reason (stage::readReason(),
/// stage::writeReason()); empty for none.
class StageError : public std::runtime_error
{
public:
    explicit StageError(const QString &message, int line = 0, int column = 0, const QString &reason = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_reason(reason), m_line(line),
          m_column(column)
    {
    }

    const QString &message() const noexcept { return m_message; }
    const QString &reason() const noexcept { return m_reason; }
    bool hasPosition() const noexcept { return m_line > 0; }
    int line() const noexcept { return m_line; }
    int column() const noexcept { return m_column; }

private:
    QString m_message;
    QString m_reason;
    int m_line = 0;
    int m_column = 0;
};

/// What the error box says for a failed command: the stage error's own
/// message, or any other failure's description, with a closing full stop.
inline QString errorBoxText(const std::exception &error)
{
    const auto *stageError = dynamic_cast<const StageError *>(&error);
    return (stageError ? stageError->message() : QString::fromLocal8Bit(error.what())) + QLatin1Char('.');
}

/// What the error box shows below its text: why the command failed (the
/// stage error's reason), or where the character that failed is
/// (characterPlace()); empty for neither.
inline QString errorBoxReason(const std::exception &error)
{
    const auto *stageError = dynamic_cast<const StageError *>(&error);
    if (!stageError)
        return {};
    if (stageError->reason().isEmpty() && stageError->hasPosition())
        return characterPlace(stageError->column());
    return stageError->reason();
}

} // namespace stage
