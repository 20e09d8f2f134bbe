#pragma once

#include <QWidget>

// A millimetre ruler along the view, scrolled with it.
class Ruler : public QWidget
{
public:
    Ruler(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setOffset(int pixels);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
    int offset_ = 0;
};
