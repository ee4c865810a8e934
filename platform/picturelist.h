// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

#include <vector>

namespace platform {

/// A named picture cut into equal patterns, numbered from 0 left to right,
/// then top to bottom.
class PictureItem
{
public:
    PictureItem(QString name, QImage picture, int patternWidth, int patternHeight);

    const QString &name() const { return m_name; }
    int patternWidth() const { return m_patternWidth; }
    int patternHeight() const { return m_patternHeight; }
    int patternCount() const { return m_patternCount; }
    const QImage &picture() const { return m_picture; }

    /// The pixels of an 8-bit picture, looked up once for many draw() calls
    /// (a map frame draws hundreds of patterns). Valid while the picture is
    /// neither resized nor copied on write: hold it within one frame.
    struct Target {
        explicit Target(QImage &image);
        uchar *bits;
        qsizetype stride;
        int width;
        int height;
    };

    /// Draws pattern `pattern` into the 8-bit `target` with its top-left
    /// corner at `at`, leaving black pixels out and clipping at the target's
    /// edges. A pattern number the picture does not have draws nothing.
    /// Precondition: the item was prepared for the target's colour table.
    void draw(QImage &target, QPoint at, int pattern) const { draw(Target(target), at, pattern); }
    void draw(const Target &target, QPoint at, int pattern) const;

private:
    friend class PictureList;
    void prepare(const QList<QRgb> &colorTable);

    // One run of non-black pixels within a row of a pattern.
    struct Span {
        int x;
        int row;
        int length;
    };

    QString m_name;
    QImage m_picture;
    QImage m_indexed; // m_picture in the list's colour table
    int m_patternWidth;
    int m_patternHeight;
    int m_patternCount = 0;
    std::vector<std::vector<Span>> m_spans; // per pattern
    // Per pattern: where its top-left pixel sits in m_indexed, and whether
    // it has no black at all (every row one span across the whole width).
    std::vector<qsizetype> m_origins;
    std::vector<char> m_opaque;
    // m_indexed's pixels, looked up once: draw() runs hundreds of times a
    // frame. m_indexed is never written after prepare(), so they stay put.
    const uchar *m_indexedBits = nullptr;
    qsizetype m_indexedStride = 0;
};

/// A list of pictures drawn into a DrawArea's back buffer, sharing one
/// colour table of at most 256 entries built from all the pictures.
class PictureList
{
public:
    /// Adds a picture. Rebuild the colour table (colorTable()) afterwards.
    void add(const QString &name, const QImage &picture, int patternWidth, int patternHeight);

    /// The item called `name`, or null.
    const PictureItem *find(const QString &name) const;

    /// Builds the shared colour table from the pictures' colours and
    /// prepares every item for it. Returns the table (at most 256 entries).
    QList<QRgb> buildColorTable();

private:
    std::vector<PictureItem> m_items;
};

} // namespace platform
