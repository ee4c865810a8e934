// SPDX-License-Identifier: MIT
#include "editor/stagefiledialog.h"

StageFileDialog::StageFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &objectName,
                                 const QString &initialFileName)
    : m_parent(parent), m_mode(mode), m_objectName(objectName), m_fileName(initialFileName)
{
}

StageFileDialog::~StageFileDialog()
{
    delete m_dialog;
}

std::optional<QString> StageFileDialog::execute()
{
    if (!m_dialog) {
        // Built on first use: a file dialog is costly to set up and most
        // sessions open it rarely.
        m_dialog = new QFileDialog(m_parent);
        m_dialog->setObjectName(m_objectName);
        m_dialog->setOption(QFileDialog::DontUseNativeDialog);
        m_dialog->setOption(QFileDialog::DontConfirmOverwrite);
        m_dialog->setAcceptMode(m_mode);
        m_dialog->setFileMode(QFileDialog::AnyFile);
        m_dialog->setNameFilter(QStringLiteral("ペルモアステージ定義ファイル２(*.st2)"));
        m_dialog->setDefaultSuffix(QStringLiteral("st2"));
    }
    m_dialog->selectFile(m_fileName);
    if (m_dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = m_dialog->selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    m_fileName = files.first();
    return m_fileName;
}
