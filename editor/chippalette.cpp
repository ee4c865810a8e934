// SPDX-License-Identifier: MIT
#include "editor/chippalette.h"

#include "editor/chipkeys.h"
#include "editor/mapview.h"
#include "platform/picturebutton.h"
#include "platform/tilesheet.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kRows = stage::kChipCount / ChipPalette::kColumns;

// Where each picture sits in the box: chip k in row k / 5, column k % 5.
QPoint placeOf(int code)
{
    return {24 + 32 * (code % ChipPalette::kColumns), 24 + 40 * (code / ChipPalette::kColumns)};
}

} // namespace

/// What the pictures sit on: it marks the chosen one with a frame in the
/// gap around it.
class PictureGround : public QWidget
{
public:
    using QWidget::QWidget;

    /// Marks `picture` (a child), or none when it is null.
    void mark(const QWidget *picture)
    {
        if (picture == m_marked)
            return;
        update(markArea(m_marked));
        m_marked = picture;
        update(markArea(m_marked));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_marked)
            return;
        // Two pixels of gold, two pixels off the picture: clear on the
        // black ground, apart from the picture's own edge, and unlike the
        // black and white dots of the focus frame inside it.
        QPainter painter(this);
        const QRect outer = markArea(m_marked);
        const QRegion ring
            = QRegion(outer).subtracted(QRegion(outer.adjusted(kWidth, kWidth, -kWidth, -kWidth)));
        for (const QRect &part : ring)
            painter.fillRect(part, kGold);
    }

private:
    static constexpr int kWidth = 2;
    static constexpr int kGap = 2;
    static constexpr QColor kGold{255, 204, 0};

    static QRect markArea(const QWidget *picture)
    {
        const int reach = kWidth + kGap;
        return picture ? picture->geometry().adjusted(-reach, -reach, reach, reach) : QRect();
    }

    const QWidget *m_marked = nullptr;
};

int chipBeside(std::int32_t code, int key)
{
    const int from = stage::isChipCode(code) ? code : 0;
    const int count = stage::kChipCount;
    switch (key) {
    case Qt::Key_Left: return (from + count - 1) % count;
    case Qt::Key_Right: return (from + 1) % count;
    case Qt::Key_Up: return (from + count - ChipPalette::kColumns) % count;
    case Qt::Key_Down: return (from + ChipPalette::kColumns) % count;
    default: return -1;
    }
}

ChipPalette::ChipPalette(const QString &caption, const platform::TileSheet &tiles, QWidget *parent)
    : QGroupBox(caption, parent)
{
    static_assert(kRows * kColumns == stage::kChipCount, "the rows hold every chip");
    // The pictures sit on a plain widget of their own rather than in the
    // box itself: Qt makes a group box the label of each of its own
    // children, and a screen reader would say the caption before every chip
    // an arrow picks. The caption is said as the focus enters the box.
    m_pictureArea = new PictureGround(this);
    m_pictureArea->setObjectName(QStringLiteral("chipPictures"));
    // A name of its own: Qt would give it the caption, and a screen reader
    // would then take the box for a mere wrapper of a thing so named and
    // say neither as the focus enters.
    m_pictureArea->setAccessibleName(QStringLiteral("チップの絵"));
    for (int code = 0; code < stage::kChipCount; ++code) {
        // The palette shows each chip as the map does.
        auto *picture = new platform::PictureButton(QPixmap::fromImage(tiles.tile(code)), m_pictureArea);
        picture->setObjectName(QStringLiteral("chipButton%1").arg(code));
        picture->setGeometry(QRect(placeOf(code), QSize(MapView::kCellPixels, MapView::kCellPixels)));
        picture->setToolTip(stage::chipName(code));
        picture->setAccessibleName(stage::chipName(code));
        // Not the tool tip, which repeats the name: the key that picks it.
        picture->setAccessibleDescription(QStringLiteral("数字キー%1").arg(code));
        picture->installEventFilter(this);
        connect(picture, &QAbstractButton::clicked, this, [this, code] { emit chipPicked(code); });
        m_pictures[static_cast<std::size_t>(code)] = picture;
    }
    // From the box's corner, so that the pictures sit where they would in the box.
    const QPoint end = placeOf(stage::kChipCount - 1) + QPoint(MapView::kCellPixels, MapView::kCellPixels);
    m_pictureArea->resize(end.x(), end.y());
}

void ChipPalette::showChip(std::int32_t code)
{
    m_chosen = code;
    m_pictureArea->mark(stage::isChipCode(code) ? m_pictures[static_cast<std::size_t>(code)] : nullptr);
    for (int each = 0; each < stage::kChipCount; ++each) {
        platform::PictureButton *picture = m_pictures[static_cast<std::size_t>(each)];
        const bool chosen = each == code;
        // Only one picture is a stop for Tab: the chosen one, as in any
        // group of radio buttons. A click gives any of them the focus.
        picture->setFocusPolicy(chosen ? Qt::StrongFocus : Qt::ClickFocus);
        if (picture->isChecked() != chosen) {
            // Exclusive buttons refuse to be unchecked by themselves.
            picture->setAutoExclusive(false);
            picture->setChecked(chosen);
            picture->setAutoExclusive(true);
        }
    }
    // The focus in the palette follows the pick.
    const bool hasFocus = std::any_of(m_pictures.begin(), m_pictures.end(),
                                      [](const QWidget *picture) { return picture->hasFocus(); });
    if (hasFocus && stage::isChipCode(code))
        m_pictures[static_cast<std::size_t>(code)]->setFocus(Qt::TabFocusReason);
}

bool ChipPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && std::find(m_pictures.begin(), m_pictures.end(), watched) != m_pictures.end()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (const int code = chipCodeForKey(key); code >= 0) {
            emit chipPicked(code);
            return true;
        }
        if (isPlainKey(key)) {
            // Not the radio buttons' own arrows, which follow the order of
            // the list rather than the picture.
            if (const int code = chipBeside(m_chosen, key->key()); code >= 0) {
                emit chipPicked(code);
                return true;
            }
        }
    }
    return QGroupBox::eventFilter(watched, event);
}
