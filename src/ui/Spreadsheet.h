#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One table written as an Excel workbook (.xlsx) of one sheet: heading lines across the table's
// width (the first one large, as a title), a row of column titles, then the rows. Whole numbers
// and decimals are written as numbers; everything else as text, so that a number with leading
// zeros keeps them and a text starting with "=" stays text rather than becoming a formula.
struct SpreadsheetTable
{
    QString sheetName;
    QStringList headings;
    QStringList titles;
    QList<QVariantList> rows;
    // Column widths in characters; columns without one are fitted to their texts.
    QList<double> widths;
};

namespace Spreadsheet {

// Writes the table to path, replacing a file there. False, with the reason in the program's words
// in error, when the file cannot be written.
bool write(const QString& path, const SpreadsheetTable& table, QString* error);

} // namespace Spreadsheet
