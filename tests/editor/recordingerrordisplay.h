// SPDX-License-Identifier: MIT
#pragma once

#include "editor/errordisplay.h"

#include <QStringList>

/// Stands in for the error box: keeps every message in `shown` and, when
/// given, its reason in `reasons` (both owned by the test), and returns at
/// once.
class RecordingErrorDisplay : public ErrorDisplay
{
public:
    explicit RecordingErrorDisplay(QStringList *shown, QStringList *reasons = nullptr)
        : m_shown(shown), m_reasons(reasons)
    {
    }
    void showError(const QString &text, const QString &reason) override
    {
        m_shown->append(text);
        if (m_reasons)
            m_reasons->append(reason);
    }

private:
    QStringList *m_shown;
    QStringList *m_reasons;
};
