// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

/// The field that shows the stage file's path: read-only, reached by Tab
/// and not by a click, and read-only to assistive technology too (a plain
/// line edit reports itself as editable even when it is read-only). Its
/// tool tip, which shows a long path whole, is not its description, and Tab
/// does not select its text: the path is read once, as the field's text.
class PathField : public QLineEdit
{
    Q_OBJECT

public:
    explicit PathField(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};
