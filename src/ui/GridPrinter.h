#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QAbstractItemModel;
class QModelIndex;
class QPrinter;

// Prints the rows of a table model as a ruled table: a title on the first page, the column titles
// on every page, an optional footer row after the last row and a page footer such as
// "第 3 页  共 12 页". Columns keep their screen widths; the page turns to landscape when they do
// not fit across portrait A4, and the whole table shrinks when they do not fit across landscape.
class GridPrinter
{
public:
    struct Column
    {
        int column; // in the model
        QString title;
        int width; // screen pixels
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    struct Group
    {
        QString title;
        int first; // positions in the column list, inclusive
        int last;
    };

    explicit GridPrinter(const QAbstractItemModel& model);

    void setColumns(const QList<Column>& columns) { m_columns = columns; }
    void setGroups(const QList<Group>& groups) { m_groups = groups; }
    void setTitle(const QString& title) { m_title = title; }
    // "{page}", "{pages}" and "{date}" are replaced.
    void setPageFooter(const QString& format) { m_pageFooter = format; }
    // Texts of the grid's footer row by model column; printed after the last row.
    void setFooterTexts(const QHash<int, QString>& texts) { m_footerTexts = texts; }
    // Which rows to print, in model order; all by default.
    void setRowFilter(std::function<bool(int row)> accept) { m_acceptRow = std::move(accept); }
    // The text a cell shows; the model's display text by default.
    void setCellText(std::function<QString(const QModelIndex&)> text)
    {
        m_cellText = std::move(text);
    }
    void setFontPointSize(qreal points) { m_pointSize = points; }

    // A4 with the orientation the columns need.
    void preparePrinter(QPrinter& printer) const;
    // Prints on `printer` as it is set up; false when it cannot be started.
    bool print(QPrinter& printer) const;

private:
    int totalWidth() const;
    QString cellText(const QModelIndex& index) const;

    const QAbstractItemModel& m_model;
    QList<Column> m_columns;
    QList<Group> m_groups;
    QString m_title;
    QString m_pageFooter = QStringLiteral("第 {page} 页  共 {pages} 页");
    QHash<int, QString> m_footerTexts;
    std::function<bool(int)> m_acceptRow;
    std::function<QString(const QModelIndex&)> m_cellText;
    qreal m_pointSize = 10;
};
