// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

namespace stage {

/// A failure of the stage file's reader or writer. The message is the text
/// the user sees, without a closing full stop.
class StageError : public std::runtime_error
{
public:
    explicit StageError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

/// What the error box says for a failed command: the stage error's own
/// message, or any other failure's description, with a closing full stop.
inline QString errorBoxText(const std::exception &error)
{
    const auto *stageError = dynamic_cast<const StageError *>(&error);
    return (stageError ? stageError->message() : QString::fromLocal8Bit(error.what())) + QLatin1Char('.');
}

} // namespace stage
