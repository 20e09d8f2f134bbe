#pragma once

#include <QColor>
#include <QHash>
#include <QWidget>

class QHeaderView;

// The frozen row under a grid's rows: one text per column, aligned with the columns as they are
// resized and scrolled.
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    GridFooter(QHeaderView* columns, QWidget* parent);

    void setTexts(const QHash<int, QString>& texts);
    QString text(int column) const { return m_texts.value(column); }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHeaderView* m_columns;
    QHash<int, QString> m_texts;
    QColor m_color = QColor(255, 255, 160);
};
