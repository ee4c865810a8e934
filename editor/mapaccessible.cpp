// SPDX-License-Identifier: MIT
#include "editor/mapaccessible.h"

#include "editor/mapview.h"
#include "platform/accessiblefactory.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>

namespace {

#if QT_CONFIG(accessibility)

// Answers assistive technology's questions about the map with two kinds of object: one table for a
// MapView and one small object for each cell that has been asked for. The installed factory makes
// the table, and the table makes a cell on its first request through cellAt(), which the lookups
// by child number, by screen point and by cursor all go through. A cell stores only its place and
// a guarded pointer to the view, and reads text, position and focus from the view and its model at
// each call. An action on a cell goes back out through the view's own signal.
QString placeAction()
{
    // The constant is a narrow string of Japanese text, so its bytes have to be decoded as UTF-8.
    return QString::fromUtf8(kPlaceActionName);
}

/// One cell of the map, by its row and column: the map keeps its size for
/// every stage, so a cell stays the same cell across a new stage.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface
{
public:
    CellAccessible(MapView *view, int row, int column) : m_view(view), m_row(row), m_column(column) { }

    // False once the view has been destroyed or when the model has no such row and column.
    // doAction() relies on this before it touches the view.
    bool isValid() const override { return m_view && index().isValid(); }
    // A cell has no QObject behind it, so no object's destruction frees it: the table's destructor
    // has to.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text t) const override
    {
        const QModelIndex cell = index();
        switch (t) {
        case QAccessible::Name: {
            const QString name = cell.data(Qt::AccessibleTextRole).toString();
            // A cell without accessible text is named by its display text instead.
            return name.isEmpty() ? cell.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description: return cell.data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }

    QRect rect() const override
    {
        if (!m_view)
            return {};
        const QRect shown = m_view->visualRect(index());
        // visualRect() is in the viewport's coordinates, while accessibility wants the screen's,
        // so the rectangle is moved by the place of the viewport's corner on the screen.
        return shown.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_view)
            return state;
        state.focusable = true;
        // The cursor's cell, while the map has the focus: a cell of a map
        // the user has left is not where the keys go.
        state.focused = m_view->hasFocus() && m_view->currentIndex() == index();
        if (!m_view->isVisible())
            state.invisible = true;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The result is an untyped pointer, so each cast must first select the right base: with
        // several base classes, a bare `this` could point at the wrong part of the object.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // The table cell.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // Its action.
    QStringList actionNames() const override { return {placeAction()}; }
    QString localizedActionName(const QString &name) const override { return name; }
    QString localizedActionDescription(const QString &name) const override
    {
        return name == placeAction() ? QStringLiteral("選択中のチップをこのマスに置きます") : QString();
    }
    void doAction(const QString &name) override
    {
        // The route a click takes: the same signal, the same announcement.
        if (name == placeAction() && isValid())
            emit m_view->placeRequested(m_column, m_row);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Looked up anew at each call, because a model index must not be kept across a reset of the
    // model.
    QModelIndex index() const { return m_view ? m_view->model()->index(m_row, m_column) : QModelIndex(); }

    // Becomes null when the view is destroyed, which is why the methods that use it test it first.
    QPointer<MapView> m_view;
    int m_row;
    int m_column;
};

/// The map as a table of its cells and nothing else: it has no headers.
class MapAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit MapAccessible(MapView *view) : QAccessibleWidget(view, QAccessible::Table) { }

    ~MapAccessible() override
    {
        // The cells were registered by cellAt() and are released here by their ids; the view is
        // not needed for it.
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        // Whatever is not about the table is left to the ordinary widget's answer.
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return rowCount() * columnCount(); }

    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        // A number outside 0 to childCount() - 1 gives null, and so does an empty table, before
        // anything is divided by its column count.
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        // Children are numbered row by row: with 10 columns, child 35 is row 3, column 5.
        // indexOfChild() must stay the inverse: 3 * 10 + 5 = 35.
        return cellAt(index / columns, index % columns);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The cast is needed because tableCellInterface() is not a const method; nothing is
        // changed through it.
        auto *cell = child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
        // Something that is not a table cell, or is a cell of another table, is no child of this
        // one.
        if (!cell || cell->table() != this)
            return -1;
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point comes in screen coordinates and indexAt() expects the viewport's. A point on
        // no cell gives null.
        const QModelIndex cell = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return cell.isValid() ? cellAt(cell.row(), cell.column()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        // The cursor's cell is returned even while the map lacks the focus; the cell's own state()
        // tells whether it is focused.
        return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
    }

    // The table.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Without a model both counts are 0, so cellAt() turns down every request.
    int rowCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }
    int columnCount() const override { return view()->model() ? view()->model()->columnCount() : 0; }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        // The key is the cell's child number. It depends on the column count, so cells already
        // stored are found again only as long as that count stays the same.
        const int key = row * columnCount() + column;
        if (const auto known = m_cells.constFind(key); known != m_cells.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto *cell = new CellAccessible(view(), row, column);
        // Registering hands the object to Qt's accessibility cache, and only the id is kept here.
        // Later requests for the cell get the same object back, and callers must not delete it.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    // Nothing on the map is ever selected: the cursor is the focus.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cells are read from the document as they are asked for: a change
    // leaves nothing to forget.
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

private:
    // The cast holds because the constructor accepts nothing but a MapView.
    MapView *view() const { return static_cast<MapView *>(widget()); }

    // Mutable because the const lookups add cells as they are first asked for.
    mutable QHash<int, QAccessible::Id> m_cells;
};

QAccessibleInterface *mapAccessible(const QString &className, QObject *object)
{
    // The name must match exactly before the object is cast to a MapView; for other classes null
    // means that this factory has no answer.
    if (className == QLatin1StringView(MapView::staticMetaObject.className()) && object->isWidgetType())
        return new MapAccessible(static_cast<MapView *>(object));
    return nullptr;
}

#endif

} // namespace

void installMapAccessible()
{
#if QT_CONFIG(accessibility)
    // Left out, like the classes above, when Qt is built without accessibility; callers need no
    // check of their own.
    platform::installAccessibleFactory(mapAccessible);
#endif
}
