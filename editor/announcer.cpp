// SPDX-License-Identifier: MIT
#include "editor/announcer.h"

#include "platform/accessiblefactory.h"

#include "files/filename.h"
#include "stage/chips.h"
#include "stage/stagedocument.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

#if QT_CONFIG(accessibility)
/// The announcer as a notification that is never on the screen: it has no
/// size and draws nothing. A screen reader reads it as it appears all the
/// same, told so by the event of its showing.
class NotificationAccessible : public QAccessibleWidget
{
public:
    explicit NotificationAccessible(Announcer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

// Asked for every object's interface, class by class from the most derived:
// an Announcer is answered here before the widgets' own factory is asked
// about a plain QWidget.
QAccessibleInterface *notificationFactory(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(Announcer::staticMetaObject.className()) && object->isWidgetType())
        return new NotificationAccessible(static_cast<Announcer *>(object));
    return nullptr;
}
#endif

/// The chip's name, or its number for a code that names no chip.
QString chipWord(int code)
{
    return stage::isChipCode(code) ? stage::chipName(code) : QString::number(code);
}

/// The file's own name, as people read it: a CP932 name decoded.
QString fileWord(const QString &path)
{
    const QString shown = files::displayFileName(path);
    return shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
#if QT_CONFIG(accessibility)
    platform::installAccessibleFactory(notificationFactory);
#endif
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::say(const QString &message)
{
    // Hidden first: a screen reader reads a notification when it appears,
    // also with the name it had before.
    hide();
    setAccessibleName(message);
    show();
}

QString placedMessage(int code, int column, int row)
{
    return QStringLiteral("%1を置きました %2").arg(chipWord(code), stage::cellPlace(column, row));
}

QString pickedMessage(int code)
{
    return QStringLiteral("%1を選びました").arg(chipWord(code));
}

QString newStageMessage()
{
    return QStringLiteral("新しいステージ %1").arg(pickedMessage(0));
}

QString openedStageMessage(const QString &path)
{
    return QStringLiteral("%1 を開きました %2").arg(fileWord(path), pickedMessage(0));
}

QString savedStageMessage(const QString &path)
{
    return QStringLiteral("%1 を保存しました").arg(fileWord(path));
}
