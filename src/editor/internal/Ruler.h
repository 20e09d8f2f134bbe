#pragma once

#include "editor/internal/Private.h"

#include <QWidget>

class EditorView;

// A millimetre ruler along the page view. It shows the page the caret is on: the paper, its
// margins in grey, and on the horizontal ruler the indents of the caret's paragraph.
class Ruler : public QWidget
{
public:
    Ruler(Qt::Orientation orientation, EditorView* view, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    EditorView* m_view;
};
