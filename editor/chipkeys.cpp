// SPDX-License-Identifier: MIT
#include "editor/chipkeys.h"

#include <QKeyEvent>

// Turns digit key events into chip codes 0 to 9; Shift and the keypad flag do not stop a key being
// plain.
bool isPlainKey(const QKeyEvent *event)
{
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

int chipCodeForKey(const QKeyEvent *event)
{
    if (isPlainKey(event) && event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        return event->key() - Qt::Key_0;
    return -1;
}
