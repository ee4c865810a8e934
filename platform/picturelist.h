// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

class QPainter;

namespace platform {

/// A named picture cut into equal patterns, numbered from 0 left to right,
/// then top to bottom. Its black pixels are transparent: drawing a pattern
/// leaves them out.
class PictureItem
{
public:
    PictureItem(QString name, const QImage &picture, int patternWidth, int patternHeight);

    const QString &name() const { return m_name; }
    int patternWidth() const { return m_patternWidth; }
    int patternHeight() const { return m_patternHeight; }
    int patternCount() const { return m_patternCount; }

    /// Draws pattern `pattern` with its top-left corner at `at`, clipped by
    /// the painter; with the painter's default composition the black pixels
    /// leave what is below them. A pattern number the picture does not have
    /// draws nothing.
    void draw(QPainter &painter, QPoint at, int pattern) const;

private:
    QString m_name;
    QImage m_picture; // premultiplied, black made transparent
    int m_patternWidth;
    int m_patternHeight;
    int m_patternsAcross = 0;
    int m_patternCount = 0;
};

/// A list of pictures, found by name.
class PictureList
{
public:
    void add(const QString &name, const QImage &picture, int patternWidth, int patternHeight);

    /// The item called `name`, or null.
    const PictureItem *find(const QString &name) const;

private:
    std::vector<PictureItem> m_items;
};

} // namespace platform
