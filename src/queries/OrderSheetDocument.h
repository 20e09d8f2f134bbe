#pragma once

#include "data/OrderSheets.h"
#include "ui/Spreadsheet.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

// An order sheet laid out as Chinese wards print them on A4: the hospital's name and the sheet's
// title on every page, the patient line, a ruled table of the orders (the long-term sheet with
// its start and stop halves, the temporary sheet with the time each order was carried out),
// empty ruled lines to the foot of the page, and the page number. Long orders wrap within their
// column.
//
// Pages are drawn in tenths of a millimetre from the paper's top-left corner (A4 is 2100 x 2970).
class OrderSheetDocument
{
public:
    OrderSheetDocument(OrderSheets::Sheet sheet, OrderSheets::Kind kind, QString hospitalName);

    OrderSheets::Kind kind() const { return m_kind; }
    const OrderSheets::Sheet& sheet() const { return m_sheet; }
    QString title() const;
    QString patientLine() const;

    struct Column
    {
        QString group; // the title above several columns ("开始", "停止"); empty for none
        QString title;
        int width = 0; // 0.1 mm; the order column takes what is left
        bool wraps = false;
    };
    const QList<Column>& columns() const { return m_columns; }
    // The texts of each order, one per column.
    const QList<QStringList>& cells() const { return m_cells; }

    int pageCount() const { return int(m_pages.size()); }
    // Draws one page (from 0) on a painter whose unit is 0.1 mm.
    void paintPage(QPainter& painter, int page) const;
    // Prints every page; the printer is set to A4 portrait, drawn from the paper's corner. False
    // when printing cannot start.
    bool print(QPrinter& printer) const;
    // Writes a PDF file; false when it cannot be written.
    bool exportPdf(const QString& path) const;

    // The same sheet as a table for a spreadsheet.
    SpreadsheetTable spreadsheet() const;

    static void preparePrinter(QPrinter& printer);

private:
    struct Page
    {
        int first = 0; // index into m_cells
        int end = 0;
    };

    void layOut();
    int rowHeight(int order) const;
    int tableTop() const;
    int tableBottom() const;
    int headerHeight() const;

    OrderSheets::Sheet m_sheet;
    OrderSheets::Kind m_kind;
    QString m_hospital;
    QList<Column> m_columns;
    QList<QStringList> m_cells;
    QList<int> m_heights;
    QList<Page> m_pages;
};
