// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

/// Where a failed command's message goes. The editor has one; tests put a
/// recording stand-in in its place.
class ErrorDisplay
{
public:
    virtual ~ErrorDisplay() = default;

    /// Shows `text` to the user, with `reason` (why, in the system's words,
    /// or where in the file; empty for none) below it, and returns when it
    /// has been acknowledged.
    virtual void showError(const QString &text, const QString &reason) = 0;
};

/// The real display: a modal box captioned with the application's title,
/// with the critical icon and an OK button; the reason is its informative
/// text.
class MessageBoxErrorDisplay : public ErrorDisplay
{
public:
    explicit MessageBoxErrorDisplay(QWidget *parent) : m_parent(parent) { }
    void showError(const QString &text, const QString &reason) override;

private:
    QWidget *m_parent;
};
