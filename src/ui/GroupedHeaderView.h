#pragma once

#include <QHeaderView>

// A horizontal header with two levels: a group title spans the columns of its group above their
// own titles; a column outside any group keeps one title over the full height. Clicking a group
// title does not sort; clicking a column's own title does.
class GroupedHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    struct Group
    {
        QString title;
        int first; // logical columns, inclusive
        int last;
    };

    explicit GroupedHeaderView(QWidget* parent = nullptr);

    // Replaces any group that shares a column with the new one.
    void addGroup(const QString& title, int first, int last);
    void clearGroups();
    const QList<Group>& groups() const { return m_groups; }
    // The group holding a logical column, or -1.
    int groupOf(int column) const;

    // Where a group's title is painted, in viewport coordinates; empty when no column shows.
    QRect groupRect(int group) const;
    // Where a column's own title is painted, below its group's title when it has one.
    QRect titleRect(int column) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int bandHeight() const;
    bool inGroupBand(const QPoint& pos) const;
    void paintCell(QPainter* painter, const QRect& rect, const QString& text, int logicalIndex,
                   bool sortable) const;

    QList<Group> m_groups;
    bool m_pressInBand = false;
};
