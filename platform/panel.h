// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>

namespace platform {

/// A flat container with a one-pixel raised bevel and a caption centred in
/// it (drawn under its children); a pane to assistive technology.
class Panel : public QFrame
{
    Q_OBJECT

public:
    explicit Panel(const QString &caption, QWidget *parent = nullptr);

    const QString &caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};

} // namespace platform
