// SPDX-License-Identifier: MIT
#pragma once

#include "editor/errordisplay.h"

#include <QStringList>

/// Stands in for the error box: keeps every message in `shown` (owned by
/// the test) and returns at once.
class RecordingErrorDisplay : public ErrorDisplay
{
public:
    explicit RecordingErrorDisplay(QStringList *shown) : m_shown(shown) { }
    void showError(const QString &text) override { m_shown->append(text); }

private:
    QStringList *m_shown;
};
