// SPDX-License-Identifier: MIT
#include "editor/stagefiledialog.h"

#include "files/filename.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kSuffix = ".st2"_L1;

/// What the list calls a folder: the word the dialog's own translation uses.
QString folderTypeName()
{
    return QCoreApplication::translate("QFileDialog", "Folder");
}

// The columns of Qt's file model.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

/// Qt's file model writes sizes and dates in the desktop's locale and
/// leaves "Folder" untranslated, so on an English desktop the Japanese
/// dialog would list "487 bytes" and "15 Dec 2026 9:48:45" under "サイズ"
/// and "更新日". This writes them in the program's own locale instead.
class ProgramLocaleFileList : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case SizeColumn:
            return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
        case TypeColumn:
            if (files->isDir(source))
                return folderTypeName();
            break;
        case DateColumn: return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

/// Widens the detail view's columns to what they show for stage files and
/// folders, and the dialog to hold them, so that nothing is cut off when it
/// first opens. Qt sizes them for short English texts. Called as the dialog
/// is first shown: only then are its parts laid out, and it is not yet on
/// the screen.
void fitColumns(QFileDialog *dialog)
{
    auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!tree)
        return;
    const QFontMetrics metrics(tree->font());
    const QLocale locale;
    // Room for the icon, the margins and the sort arrow besides the text.
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('M')) + tree->iconSize().width();
    const auto widest = [&metrics, padding](const QStringList &texts) {
        int width = 0;
        for (const QString &text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        return width + padding;
    };
    const QDateTime longDate(QDate(2000, 12, 28), QTime(23, 59, 59));
    QHeaderView *header = tree->header();
    // Qt's own width for names is kept: room for some 26 letters.
    int total = header->sectionSize(NameColumn);
    const QStringList texts[] = {
        {locale.formattedDataSize(1023), locale.formattedDataSize(1000 * 1024 * 1024)},
        // A stage file holds one line of digits: plain text.
        {folderTypeName(), QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment()},
        {locale.toString(longDate, QLocale::ShortFormat)},
    };
    for (int column = SizeColumn; column <= DateColumn; ++column) {
        const int width = std::max(widest(texts[column - SizeColumn]), header->sectionSizeHint(column));
        header->resizeSection(column, width);
        total += width;
    }
    // Laid out at its first size, the view's width tells what the side bar
    // and the margins take; the dialog grows by what the columns lack.
    const int scrollBar = tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int lacking = total + scrollBar + 2 * tree->frameWidth() - tree->width();
    if (lacking > 0)
        dialog->resize(dialog->width() + lacking, dialog->height());
}

class FitColumnsOnFirstShow : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                fitColumns(dialog);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

/// Qt's dialog, which closes any list still open before it closes itself.
///
/// Enter in the name box while its list of matching names is open reaches
/// the box, which accepts, before the list closes. Closed after the dialog,
/// the list would still be open as the window manager activates the window
/// below; Qt ignores an activation while a popup is open, and the list going
/// later gives the focus to no one, so the key after the dialog would be
/// lost. Closed first, it leaves the window below to get back its focus, on
/// the map or the palette picture where it was.
class ClosingFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void done(int result) override
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->hide();
        QFileDialog::done(result);
    }
};

} // namespace

StageFileDialog::StageFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &objectName,
                                 const QString &initialFileName)
    : m_parent(parent), m_mode(mode), m_objectName(objectName), m_fileName(initialFileName)
{
}

QFileDialog *StageFileDialog::create() const
{
    auto *dialog = new ClosingFileDialog(m_parent);
    dialog->setObjectName(m_objectName);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(m_mode);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("ペルモアステージ定義ファイル２(*.st2)"));
    dialog->setDefaultSuffix(kSuffix.sliced(1));
    // Before the columns are sized or restored: a new model resets them.
    dialog->setProxyModel(new ProgramLocaleFileList(dialog));
    if (m_lastState.isEmpty()) {
        dialog->installEventFilter(new FitColumnsOnFirstShow(dialog));
    } else {
        // As the user left it, fitted columns included.
        dialog->restoreState(m_lastState);
    }
    if (m_lastGeometry.isValid())
        dialog->setGeometry(m_lastGeometry);
    return dialog;
}

std::optional<QString> StageFileDialog::execute()
{
    // Parented for its place above the window; gone once closed, with its
    // folder's watch, its reading thread and the name box's list.
    QPointer<QFileDialog> dialog = create();
    const auto destroy = qScopeGuard([&dialog] { delete dialog; });
    // A whole path moves the dialog to its folder; the bare name alone would
    // be looked for in the current folder.
    if (m_folder.isEmpty())
        dialog->selectFile(m_fileName);
    else if (m_fileName.isEmpty())
        dialog->setDirectory(m_folder);
    else
        dialog->selectFile(QDir(m_folder).filePath(m_fileName));
    const int result = dialog->exec();
    if (!dialog)
        return std::nullopt;
    m_lastGeometry = dialog->geometry();
    m_lastState = dialog->saveState();
    if (m_folder.isEmpty())
        m_folder = dialog->directory().absolutePath();
    if (result != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    QString chosen = files.first();
    // Qt adds the suffix only to a name without a dot, so "stage ver1.5"
    // would be saved where Open's filter never shows it.
    if (m_mode == QFileDialog::AcceptSave && !chosen.endsWith(kSuffix, Qt::CaseInsensitive))
        chosen += chosen.endsWith(u'.') ? kSuffix.sliced(1) : kSuffix;
    const QFileInfo file(chosen);
    m_folder = file.absolutePath();
    m_fileName = file.fileName();
    return chosen;
}

void StageFileDialog::stageFileUsed(const QString &path)
{
    // The name offered stays: only the folder follows the stage. Qt's
    // dialog cannot reach a folder whose name is no UTF-8; it stays where
    // it was rather than open somewhere else.
    const QString folder = QFileInfo(path).absolutePath();
    if (!files::hasRawBytes(folder))
        m_folder = folder;
}
