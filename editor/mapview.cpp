// SPDX-License-Identifier: MIT
#include "editor/mapview.h"

#include "editor/chipkeys.h"
#include "editor/mapaccessible.h"

#include "platform/clicksequence.h"
#include "platform/picturebutton.h"
#include "stage/stagedocument.h"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>

#include <cmath>

namespace {

/// Paints a cell as its chip's tile, and the cell cursor over it.
class CellPainter : public QAbstractItemDelegate
{
public:
    explicit CellPainter(MapView *view) : QAbstractItemDelegate(view), m_view(view) { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant code = index.data(stage::StageDocument::ChipCodeRole);
        m_view->tiles().draw(*painter, option.rect, code.isValid() ? code.toInt() : -1);
        if (m_view->showsCursor() && index == m_view->currentIndex()) {
            // Black and white, seen on every tile.
            painter->save();
            const QRect frame = option.rect.adjusted(0, 0, -1, -1);
            painter->setPen(QPen(Qt::white, 1));
            painter->drawRect(frame);
            painter->setPen(QPen(Qt::black, 1));
            painter->drawRect(frame.adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {MapView::kCellPixels, MapView::kCellPixels};
    }

private:
    MapView *m_view;
};

/// Where `event` is on `viewport`, as finely as the screen gave it.
QPointF exactPosition(const QWidget &viewport, const QSinglePointEvent &event)
{
    // Qt hands a widget its position rounded to whole points: at twice the
    // size the screen's last pixel of a cell is half a point from the next
    // cell and would land there. The event's place in the window is left
    // as the screen gave it. An event made for the widget alone has the
    // widget's own position there, which is more than a point away.
    const QPointF exact = viewport.mapFrom(viewport.window(), event.scenePosition());
    const QPointF rounding = exact - event.position();
    return std::abs(rounding.x()) < 1 && std::abs(rounding.y()) < 1 ? exact : event.position();
}

} // namespace

MapView::MapView(stage::StageDocument *document, QWidget *parent) : QTableView(parent)
{
    installMapAccessible();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        header->setMinimumSectionSize(1);
        header->setDefaultSectionSize(kCellPixels);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setDragEnabled(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    // Every move, to know the pointer's place more finely than Qt tells a
    // tool tip of it.
    viewport()->setMouseTracking(true);
    // A click gives the focus too, so that the keys go on from the clicked
    // cell; the focus rule keeps the cursor hidden from a mouse user.
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new CellPainter(this));
    // Every cell covers its square: nothing to clear first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A picture of the stage, not text: never mirrored.
    setLayoutDirection(Qt::LeftToRight);
    setModel(document);
    setCurrentIndex(model()->index(0, 0));
    platform::clicksequence::follow();
    m_tipWake.setSingleShot(true);
    connect(&m_tipWake, &QTimer::timeout, this, &MapView::showRestingTip);
    // After the view and its selection have dropped the old stage's cells.
    connect(document, &QAbstractItemModel::modelReset, this, &MapView::restoreCursor);
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    // Any press of a double or triple click begun on a menu item or a
    // button of a box over the map is not meant for it, however many
    // follow; presses that all come here are clicks like the first.
    if (event->button() == Qt::LeftButton) {
        m_leftPressed = platform::clicksequence::beganOn(this);
        // The click gave the map the focus: a screen reader hears of the
        // pressed cell, not of the one the cursor was on before.
        if (const QModelIndex cell = cellUnder(exactPosition(*viewport(), *event));
            m_leftPressed && cell.isValid())
            moveCursor(cell);
    }
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_leftPressed) {
        m_leftPressed = false;
        if (const QModelIndex cell = cellUnder(exactPosition(*viewport(), *event)); cell.isValid()) {
            // The keys go on from the clicked cell.
            moveCursor(cell);
            emit placeRequested(cell.column(), cell.row());
        }
    }
    event->accept();
}

QModelIndex MapView::cellUnder(const QPointF &pos) const
{
    // Compared unrounded: with fractional scaling a point at 439.6 is on
    // the last pixel and one at -0.3 is outside, which rounding to a whole
    // point would turn the other way round. Inside, the position is not
    // negative, so the conversion to int rounds down.
    const int width = kCellPixels * model()->columnCount();
    const int height = kCellPixels * model()->rowCount();
    if (!(pos.x() >= 0 && pos.y() >= 0 && pos.x() < width && pos.y() < height))
        return {};
    return model()->index(static_cast<int>(pos.y()) / kCellPixels, static_cast<int>(pos.x()) / kCellPixels);
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // The whole stage is always in view: nothing to scroll.
    event->ignore();
}

void MapView::keyPressEvent(QKeyEvent *event)
{
    const bool plain = isPlainKey(event);
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain && currentIndex().isValid()) {
            showCursor();
            emit placeRequested(currentIndex().column(), currentIndex().row());
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        showCursor();
        QTableView::keyPressEvent(event);
        return;
    default:
        if (const int code = chipCodeForKey(event); code >= 0) {
            emit chipRequested(code);
            event->accept();
            return;
        }
        break;
    }
    // Not the view's: no search by typed text, no selection.
    event->ignore();
}

void MapView::showCursor()
{
    // Keys on the map show where they act, however the focus came here.
    if (!m_showCursor) {
        m_showCursor = true;
        update(currentIndex());
    }
}

void MapView::focusInEvent(QFocusEvent *event)
{
    m_showCursor = platform::showsKeyboardFocus(true, event->reason(), m_showCursor);
    QTableView::focusInEvent(event);
    if (currentIndex().isValid()) {
        update(currentIndex());
        // A screen reader says which cell the cursor is on as soon as the
        // map is reached, not only after the first arrow key; after the
        // map's own focus event, which comes once this handler is done.
        // (When the focus comes back from a menu whose command moves the
        // cursor, Qt tells of the new cell first, and that is enough.)
        m_cursorCellTold = false;
        QMetaObject::invokeMethod(this, &MapView::announceCursorCell, Qt::QueuedConnection);
    }
}

void MapView::focusOutEvent(QFocusEvent *event)
{
    m_showCursor = platform::showsKeyboardFocus(false, event->reason(), m_showCursor);
    QTableView::focusOutEvent(event);
    if (currentIndex().isValid())
        update(currentIndex());
}

void MapView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QTableView::dataChanged(topLeft, bottomRight, roles);
    // The cell has a new name: say so for the cell itself, so that a screen
    // reader need not read the whole table again.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
            tellAboutCell(row, column, QAccessible::NameChanged);
    refreshToolTip(QItemSelectionRange(topLeft, bottomRight));
}

bool MapView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: m_pointer = exactPosition(*viewport(), *static_cast<QMouseEvent *>(event)); break;
    case QEvent::ToolTip:
        // The tip of the cell a click there would place on, not of the one
        // the rounded point is in.
        if (const auto *help = static_cast<QHelpEvent *>(event); m_pointer
            && std::abs(m_pointer->x() - help->pos().x()) < 1
            && std::abs(m_pointer->y() - help->pos().y()) < 1) {
            QHelpEvent exact(QEvent::ToolTip,
                             QPoint(static_cast<int>(std::floor(m_pointer->x())),
                                    static_cast<int>(std::floor(m_pointer->y()))),
                             help->globalPos());
            const bool done = QTableView::viewportEvent(&exact);
            event->setAccepted(exact.isAccepted());
            return done;
        }
        break;
    case QEvent::Enter:
        if (const auto *enter = dynamic_cast<const QEnterEvent *>(event))
            m_pointer = exactPosition(*viewport(), *enter);
        // Qt wakes a tool tip up after a move only. The pointer comes back
        // onto the map without one when a tip that a quick move ran into
        // closes under it: the map wakes it up itself, once.
        m_tipWake.start(style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this));
        break;
    case QEvent::Leave:
        m_pointer.reset();
        m_tipWake.stop();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: m_tipWake.stop(); break;
    default: break;
    }
    return QTableView::viewportEvent(event);
}

void MapView::showRestingTip()
{
    if (!viewport()->underMouse() || !isActiveWindow())
        return;
    const QPoint global = QCursor::pos();
    QHelpEvent help(QEvent::ToolTip, viewport()->mapFromGlobal(global), global);
    viewportEvent(&help);
}

void MapView::refreshToolTip(const QItemSelectionRange &changed)
{
    // A key placed a chip under the resting pointer: the tip names the new
    // one. (A click hides the tip itself, and the next move shows it anew.)
    if (!QToolTip::isVisible() || !underMouse())
        return;
    const QPoint global = QCursor::pos();
    const QPoint pos = viewport()->mapFromGlobal(global);
    if (!changed.contains(indexAt(pos)))
        return;
    QHelpEvent help(QEvent::ToolTip, pos, global);
    viewportEvent(&help);
}

void MapView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Assistive technology hears of the new cell. Not from the table view,
    // which counts the cells as if the hidden headers were among them; the
    // map's own table has its cells alone.
    QAbstractItemView::currentChanged(current, previous);
    if (current.isValid())
        tellAboutCell(current.row(), current.column(), QAccessible::Focus);
    if (current.isValid() && hasFocus())
        m_cursorCellTold = true;
    if (current.isValid()) {
        m_cursorRow = current.row();
        m_cursorColumn = current.column();
    }
}

void MapView::moveCursor(const QModelIndex &index)
{
    if (hasFocus()) {
        // currentChanged() tells assistive technology that the cell has the
        // focus, once.
        setCurrentIndex(index);
        return;
    }
    // currentChanged() would say so whether the map has the focus or not,
    // and a screen reader would read a cell of the map while the user is
    // elsewhere.
    const QModelIndex previous = currentIndex();
    {
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    m_cursorRow = index.row();
    m_cursorColumn = index.column();
    if (previous.isValid())
        update(previous);
    update(index);
}

void MapView::restoreCursor()
{
    // A whole new stage: while the map has the focus, a screen reader reads
    // the cell under the cursor again, as it does when the cursor moves.
    moveCursor(model()->index(m_cursorRow, m_cursorColumn));
}

void MapView::announceCursorCell()
{
    if (m_cursorCellTold || !hasFocus() || !currentIndex().isValid())
        return;
    m_cursorCellTold = true;
    tellAboutCell(currentIndex().row(), currentIndex().column(), QAccessible::Focus);
}

void MapView::tellAboutCell(int row, int column, QAccessible::Event type)
{
#if QT_CONFIG(accessibility)
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    if (QAccessibleInterface *cell = cells ? cells->cellAt(row, column) : nullptr) {
        QAccessibleEvent event(cell, type);
        QAccessible::updateAccessibility(&event);
    }
#else
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(type);
#endif
}
