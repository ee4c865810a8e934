// SPDX-License-Identifier: MIT
#include "editor/pathfield.h"

#include "platform/accessiblefactory.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetrics>

namespace {

/// A read-only text: the field's whole text, with no way to change it.
class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ReadOnlyTextAccessible(QLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText) { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->text();
        // Only a description of its own: the tool tip that Qt would take
        // instead repeats the path, which is read already as the text.
        if (t == QAccessible::Description)
            return field()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text, as it stands.
    QString text(int startOffset, int endOffset) const override
    {
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(field()->text().size()); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override { }
    // One run without attributes over the whole text: a screen reader
    // reads the text run by run, and an empty run would lose its end.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Selections: the field's own.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = field()->selectionStart();
            *endOffset = field()->selectionEnd();
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        field()->setSelection(startOffset, endOffset - startOffset);
    }

private:
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
};

QAccessibleInterface *pathFieldAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("PathField") && object && object->isWidgetType())
        return new ReadOnlyTextAccessible(static_cast<PathField *>(object));
    return nullptr;
}

} // namespace

PathField::PathField(QWidget *parent) : QLineEdit(parent)
{
    platform::installAccessibleFactory(pathFieldAccessible);
    setReadOnly(true);
    // Reached by Tab only, so that a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void PathField::focusInEvent(QFocusEvent *event)
{
    // Reached by Tab, a line edit selects all its text, and a screen reader
    // would read the path as selected before reading the field with it.
    QFocusEvent unselecting(event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&unselecting);
}
