// SPDX-License-Identifier: MIT
#include "scriptedfiledialog.h"

#include <utility>

// Logs the dialog's name on each run, then uses up one answer from the front of the script.
ScriptedFileDialog::ScriptedFileDialog(QString name, DialogScript *script)
    : m_name(std::move(name)), m_script(script)
{
}

std::optional<QString> ScriptedFileDialog::execute()
{
    m_script->asked.append(m_name);
    if (m_script->answers.empty())
        return std::nullopt;
    if (!m_script->answers.front()) {
        m_script->answers.pop_front();
        return std::nullopt;
    }
    // Copied out, since pop_front destroys the element it refers to.
    const QString path = *m_script->answers.front();
    m_script->answers.pop_front();
    return path;
}
