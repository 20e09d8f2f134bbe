/*
 * Writes one SpreadsheetTable to an .xlsx file through libxlsxwriter. After checking the target,
 * it creates a workbook with one sheet and four cell formats, writes the headings as merged rows,
 * then the column titles and the values, and sets each column's width from the widest text written
 * there. The file appears only when workbook_close() runs, and that call's result decides success.
 */
#include "ui/Spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace {

// Sheet names are limited to 31 characters and some punctuation is not allowed in them.
QString sheetNameOf(const QString& wanted)
{
    QString name = wanted.isEmpty() ? QStringLiteral("Sheet1") : wanted;
    // Each forbidden character becomes a space before the name is cut to 31 characters.
    for (const QChar bad : {'[', ']', ':', '*', '?', '/', '\\'})
        name.replace(bad, QLatin1Char(' '));
    return name.left(31);
}

// Width in Excel's character units: a Chinese character takes about two.
double textWidth(const QString& text)
{
    double w = 0;
    for (const QChar c : text)
        w += c.unicode() < 0x2E80 ? 1.1 : 2.1;
    return w;
}

bool isNumber(const QVariant& v)
{
    // Only these types count as numbers; a QString holding digits stays text.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace Spreadsheet {

bool write(const QString& path, const SpreadsheetTable& table, QString* error)
{
    // The library would only find out when it closes the workbook, and tell it on stderr.
    const QFileInfo target(path);
    if (!target.absoluteDir().exists() || (target.exists() && !target.isWritable())) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：文件夹不存在或没有写权限。").arg(path);
        return false;
    }
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("无法创建文件 %1").arg(path);
        return false;
    }
    const QByteArray sheetName = sheetNameOf(table.sheetName).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());

    lxw_format* title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 16);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format* heading = workbook_add_format(book);
    format_set_align(heading, LXW_ALIGN_LEFT);
    lxw_format* columnTitle = workbook_add_format(book);
    format_set_bold(columnTitle);
    format_set_border(columnTitle, LXW_BORDER_THIN);
    format_set_align(columnTitle, LXW_ALIGN_CENTER);
    format_set_bg_color(columnTitle, 0xEEEEEE);
    lxw_format* cell = workbook_add_format(book);
    format_set_border(cell, LXW_BORDER_THIN);
    format_set_text_wrap(cell);
    format_set_align(cell, LXW_ALIGN_VERTICAL_TOP);

    // With no titles there is still one column, so headings go into a single cell instead of a
    // merged range.
    const int columns = int(std::max<qsizetype>(1, table.titles.size()));
    lxw_row_t row = 0;
    for (qsizetype i = 0; i < table.headings.size(); ++i, ++row) {
        const QByteArray text = table.headings[i].toUtf8();
        // The first heading takes the large title format; the rest are plain left-aligned lines.
        lxw_format* format = i == 0 ? title : heading;
        if (columns > 1)
            worksheet_merge_range(sheet, row, 0, row, lxw_col_t(columns - 1), text.constData(),
                                  format);
        else
            worksheet_write_string(sheet, row, 0, text.constData(), format);
        // The first heading's row is made 26 points high.
        if (i == 0)
            worksheet_set_row(sheet, row, 26, nullptr);
    }

    // Widths start from the titles' widths and grow with each value written below them.
    QList<double> widths(columns, 0);
    for (int c = 0; c < table.titles.size(); ++c) {
        const QByteArray text = table.titles[c].toUtf8();
        worksheet_write_string(sheet, row, lxw_col_t(c), text.constData(), columnTitle);
        widths[c] = textWidth(table.titles[c]);
    }
    // The row advances only when a title row was written, so without titles the values follow the
    // headings directly.
    if (!table.titles.isEmpty())
        ++row;
    for (const QVariantList& values : table.rows) {
        for (int c = 0; c < values.size(); ++c) {
            const QVariant& v = values[c];
            if (isNumber(v)) {
                worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(), cell);
                // Values past the title count are written but take no part in the widths.
                if (c < columns)
                    widths[c] = std::max(widths[c], textWidth(v.toString()));
                continue;
            }
            const QString s = v.toString();
            const QByteArray text = s.toUtf8();
            worksheet_write_string(sheet, row, lxw_col_t(c), text.constData(), cell);
            if (c < columns)
                widths[c] = std::max(widths[c], textWidth(s));
        }
        ++row;
    }
    for (int c = 0; c < columns; ++c) {
        // A positive given width wins; otherwise the widest text plus 2, at most 60: a widest text
        // of 4.4 gives 6.4.
        const double w = c < table.widths.size() && table.widths[c] > 0
                             ? table.widths[c]
                             : std::min(60.0, widths[c] + 2);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), w, nullptr);
    }

    // The workbook reaches the disk only here, so this result decides success.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2")
                         .arg(path, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    return true;
}

} // namespace Spreadsheet
