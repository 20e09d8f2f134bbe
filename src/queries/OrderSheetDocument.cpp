/*
 * Lays out and draws a printed order sheet on A4 in units of 0.1 mm. The constructor picks the
 * column set for the sheet's kind and gives the order column the width the fixed columns leave. It
 * turns each order into one text per column, then calls layOut, which measures every row and
 * splits the orders into page ranges. paintPage draws one page from those cached heights and
 * ranges. print and exportPdf scale it to the device and repeat it for each page, and spreadsheet
 * returns the same cells as a table.
 */
#include "queries/OrderSheetDocument.h"

#include "editor/PdfText.h"
#include "queries/OrderSheetRules.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace {

// Page geometry in 0.1 mm.
constexpr int PaperWidth = 2100;
constexpr int PaperHeight = 2970;
constexpr int Left = 150;
// The usable width is 2100 - 2 × 150 = 1800, leaving a 15 mm margin on each side.
constexpr int Width = PaperWidth - 2 * Left;
constexpr int HospitalTop = 110;
constexpr int TitleTop = 200;
constexpr int PatientTop = 320;
constexpr int TableTop = 400;
constexpr int GroupRow = 64; // a group title (开始, 停止)
constexpr int TitleRow = 96; // the column titles under it
constexpr int TableBottom = 2800;
constexpr int PageNumberTop = 2840;
constexpr int MinRowHeight = 72;
constexpr int CellPadding = 8;

// A font of `points` in the page's unit of 0.1 mm.
QFont fontOf(const char* family, double points, bool bold = false)
{
    QFont f(QString::fromUtf8(family));
    // One point is 1/72 inch, or 254/72 tenths of a millimetre, and the sum is rounded. For
    // example, 9.5 pt gives 9.5 × 3.528 = 33.5, plus 0.5, giving 34.
    f.setPixelSize(int(points * 254.0 / 72.0 + 0.5));
    f.setBold(bold);
    return f;
}

QFont cellFont()
{
    return fontOf("宋体", 9.5);
}

QString datePart(const QString& time)
{
    // Takes the first ten characters, the date of a "yyyy-MM-dd hh:mm" text. A shorter text gives
    // what it has, and an empty one gives an empty result.
    return time.left(10);
}

QString clockPart(const QString& time)
{
    // Takes the five characters after the space, "hh:mm". A text of ten characters or fewer gives
    // an empty string, so an order that was never stopped shows a blank time.
    return time.mid(11, 5);
}

// "11-03 09:45": month, day and time, for the time an order was carried out.
QString shortTime(const QString& time)
{
    return time.mid(5, 11);
}

} // namespace

OrderSheetDocument::OrderSheetDocument(OrderSheets::Sheet sheet, OrderSheets::Kind kind,
                                       QString hospitalName)
    : m_sheet(std::move(sheet)), m_kind(kind), m_hospital(std::move(hospitalName))
{
    const QString start = QStringLiteral("开始");
    const QString stop = QStringLiteral("停止");
    if (kind == OrderSheets::Kind::LongTerm) {
        m_columns = {
            {start, QStringLiteral("日期"), 180},
            {start, QStringLiteral("时间"), 110},
            {QString(), QStringLiteral("长期医嘱"), 0, true},
            {QString(), QStringLiteral("医师\n签名"), 140},
            {QString(), QStringLiteral("护士\n签名"), 140},
            {stop, QStringLiteral("日期"), 180},
            {stop, QStringLiteral("时间"), 110},
            {stop, QStringLiteral("医师\n签名"), 140},
            {stop, QStringLiteral("护士\n签名"), 140},
        };
    } else {
        m_columns = {
            {QString(), QStringLiteral("日期"), 180},
            {QString(), QStringLiteral("时间"), 110},
            {QString(), QStringLiteral("临时医嘱"), 0, true},
            {QString(), QStringLiteral("医师\n签名"), 140},
            {QString(), QStringLiteral("执行时间"), 240},
            {QString(), QStringLiteral("执行者\n签名"), 150},
        };
    }
    // The order column is given width 0, so it adds nothing to this sum and then takes the
    // remainder. On the long-term sheet the fixed columns add up to 1140, leaving 1800 - 1140 =
    // 660 for the orders. On the temporary sheet they add up to 820, leaving 980.
    int fixed = 0;
    for (const Column& c : m_columns)
        fixed += c.width;
    for (Column& c : m_columns)
        if (c.width == 0)
            c.width = Width - fixed;

    // Each row lists its texts in the same order as m_columns. rowHeight and paintPage index a
    // cell as m_cells[row][column], so the counts must match: 9 for long-term and 6 for temporary.
    for (const OrderSheets::Order& o : m_sheet.orders) {
        if (kind == OrderSheets::Kind::LongTerm)
            m_cells << QStringList{
                datePart(o.start), clockPart(o.start), o.text,       o.doctor,   o.nurse,
                datePart(o.stop),  clockPart(o.stop),  o.stopDoctor, o.stopNurse};
        else
            m_cells << QStringList{datePart(o.start), clockPart(o.start), o.text,
                                   o.doctor,          shortTime(o.done),  o.nurse};
    }
    layOut();
}

QString OrderSheetDocument::title() const
{
    return OrderSheetRules::sheetTitle(m_kind);
}

QString OrderSheetDocument::patientLine() const
{
    return QStringLiteral("姓名：%1  性别：%2  年龄：%3  科别：%4  病室：%5  床号：%6  住院号：%7")
        .arg(m_sheet.name, m_sheet.sex, m_sheet.age, m_sheet.office, m_sheet.room, m_sheet.bed,
             m_sheet.patId);
}

int OrderSheetDocument::headerHeight() const
{
    return GroupRow + TitleRow;
}

int OrderSheetDocument::tableTop() const
{
    return TableTop;
}

int OrderSheetDocument::tableBottom() const
{
    return TableBottom;
}

// Only columns marked to wrap are measured, each in its width minus padding on both sides, with no
// limit on height. The row is the larger of 72 and the wrapped text's height plus 16, so text 100
// units tall gives a row of 116.
int OrderSheetDocument::rowHeight(int order) const
{
    const QFontMetricsF metrics(cellFont());
    int height = MinRowHeight;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (!m_columns[c].wraps)
            continue;
        const QRectF room(0, 0, m_columns[c].width - 2 * CellPadding, 1e6);
        const QRectF needed =
            metrics.boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft, m_cells[order][c]);
        height = std::max(height, int(needed.height() + 2 * CellPadding + 0.5));
    }
    return height;
}

void OrderSheetDocument::layOut()
{
    m_heights.clear();
    for (int i = 0; i < m_cells.size(); ++i)
        m_heights << rowHeight(i);
    m_pages.clear();
    // This is the height left for orders below the header: 2800 - 400 - 160 = 2240. That holds 31
    // rows of minimum height (2232).
    const int room = tableBottom() - tableTop() - headerHeight();
    int i = 0;
    // Because this is a do-while loop, a sheet with no orders still gets one page with first ==
    // end == 0, which prints as a blank ruled form.
    do {
        Page page;
        page.first = i;
        int used = 0;
        // A page takes at least one order, however long, so that nothing is ever left out.
        while (i < m_cells.size() && (used + m_heights[i] <= room || i == page.first)) {
            used += m_heights[i];
            ++i;
        }
        page.end = i;
        m_pages << page;
    } while (i < m_cells.size());
}

void OrderSheetDocument::paintPage(QPainter& p, int page) const
{
    // A page number outside the laid-out range draws nothing.
    if (page < 0 || page >= m_pages.size())
        return;
    // The painter's state is saved here and restored at the end, so the caller's pen, font and
    // transform are not changed.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);

    if (!m_hospital.isEmpty()) {
        p.setFont(fontOf("宋体", 15, true));
        p.drawText(QRect(Left, HospitalTop, Width, 90), Qt::AlignCenter, m_hospital);
    }
    // The title is set wide, as printed forms set it: a gap of most of a character between
    // its characters.
    const QFont titleFont = fontOf("黑体", 19, true);
    p.setFont(titleFont);
    const QFontMetricsF titleMetrics(titleFont);
    const QString t = title();
    // The gap is 0.7 of the font's line height. The total width is the sum of the character
    // advances plus one gap fewer than there are characters (four gaps for a five-character
    // title). That total centres the row of characters within the table width.
    const qreal titleGap = titleMetrics.height() * 0.7;
    qreal titleWidth = titleGap * (t.size() - 1);
    for (const QChar c : t)
        titleWidth += titleMetrics.horizontalAdvance(c);
    qreal cx = Left + (Width - titleWidth) / 2;
    for (const QChar c : t) {
        const qreal w = titleMetrics.horizontalAdvance(c);
        p.drawText(QRectF(cx, TitleTop, w, 100), Qt::AlignCenter, QString(c));
        cx += w + titleGap;
    }

    // The patient line: its fields spread evenly across the width.
    const QStringList fields = {
        QStringLiteral("姓名：") + m_sheet.name,   QStringLiteral("性别：") + m_sheet.sex,
        QStringLiteral("年龄：") + m_sheet.age,    QStringLiteral("科别：") + m_sheet.office,
        QStringLiteral("病室：") + m_sheet.room,   QStringLiteral("床号：") + m_sheet.bed,
        QStringLiteral("住院号：") + m_sheet.patId};
    QFont patientFont = fontOf("宋体", 10);
    qreal total = 0;
    // The fields are measured at 10 pt. If they exceed 96% of the width (1728), the pixel size is
    // cut by a tenth and measured again, with at most four attempts.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QFontMetricsF m(patientFont);
        total = 0;
        for (const QString& f : fields)
            total += m.horizontalAdvance(f);
        if (total <= Width * 0.96)
            break;
        patientFont.setPixelSize(patientFont.pixelSize() * 9 / 10);
    }
    p.setFont(patientFont);
    // The spare width is shared equally among the six gaps between seven fields, so the last field
    // ends at the right edge of the table.
    const qreal gap = (Width - total) / (fields.size() - 1);
    qreal x = Left;
    const QFontMetricsF patientMetrics(patientFont);
    for (const QString& f : fields) {
        const qreal w = patientMetrics.horizontalAdvance(f);
        p.drawText(QRectF(x, PatientTop, w + 1, 60), Qt::AlignLeft | Qt::AlignVCenter, f);
        x += w + gap;
    }

    // Column titles: a group title over its columns, other titles over both header rows.
    QList<int> lefts;
    // This records the left edge of each column, running from the margin. Because the order column
    // took the remainder, the last column ends at Left + Width.
    int left = Left;
    for (const Column& c : m_columns) {
        lefts << left;
        left += c.width;
    }
    // The pens are 0.2 mm and 0.5 mm wide in the page's unit: thin for the cells, thick for the
    // outer frame.
    const QPen thin(Qt::black, 2);
    const QPen thick(Qt::black, 5);
    p.setPen(thin);
    p.setFont(fontOf("宋体", 9, true));
    const int top = tableTop();
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column& col = m_columns[c];
        if (col.group.isEmpty()) {
            // A title over both rows may break into two lines where it holds a line break.
            const QRect cell(lefts[c], top, col.width, headerHeight());
            p.drawRect(cell);
            p.drawText(cell.adjusted(CellPadding, 0, -CellPadding, 0),
                       Qt::AlignCenter | Qt::TextWordWrap, col.title);
            continue;
        }
        // A group title is drawn only at the first column of a run that shares the group. It spans
        // the widths of the whole run: "开始" spans 180 + 110 = 290, and the long-term "停止" spans
        // 180 + 110 + 140 + 140 = 570.
        if (c == 0 || m_columns[c - 1].group != col.group) {
            int span = 0;
            for (int d = c; d < m_columns.size() && m_columns[d].group == col.group; ++d)
                span += m_columns[d].width;
            p.drawRect(QRect(lefts[c], top, span, GroupRow));
            p.drawText(QRect(lefts[c], top, span, GroupRow), Qt::AlignCenter, col.group);
        }
        // The titles of grouped columns sit in the second header row, under their group's cell.
        p.drawRect(QRect(lefts[c], top + GroupRow, col.width, TitleRow));
        p.drawText(QRect(lefts[c], top + GroupRow, col.width, TitleRow),
                   Qt::AlignCenter | Qt::TextWordWrap, col.title);
    }

    // The orders, then empty ruled lines down to the foot of the table. Dates, times and names
    // are set a little smaller than the orders, so that they fit their narrow columns.
    const QFont body = cellFont();
    const QFont small = fontOf("宋体", 8.5);
    const QFontMetricsF smallMetrics(small);
    int y = top + headerHeight();
    const Page& range = m_pages[page];
    for (int i = range.first; i < range.end; ++i) {
        const int h = m_heights[i];
        for (int c = 0; c < m_columns.size(); ++c) {
            const QRect cell(lefts[c], y, m_columns[c].width, h);
            p.drawRect(cell);
            const QRectF inner = QRectF(cell).adjusted(CellPadding, CellPadding / 2.0, -CellPadding,
                                                       -CellPadding / 2.0);
            const QString& text = m_cells[i][c];
            // The wrapping order text is left-aligned and may take several lines. The other cells
            // are centred on one line, and text too wide for its cell is cut with an ellipsis on
            // the right.
            if (m_columns[c].wraps) {
                p.setFont(body);
                p.drawText(inner, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text);
            } else {
                p.setFont(small);
                p.drawText(inner, Qt::AlignCenter,
                           smallMetrics.elidedText(text, Qt::ElideRight, inner.width()));
            }
        }
        y += h;
    }
    // This adds empty rows of minimum height while a whole one still fits above 2800. If the
    // orders end at y = 2700, one row fits (ending at 2772), and the next would reach 2844, so
    // filling stops.
    while (y + MinRowHeight <= tableBottom()) {
        for (int c = 0; c < m_columns.size(); ++c)
            p.drawRect(QRect(lefts[c], y, m_columns[c].width, MinRowHeight));
        y += MinRowHeight;
    }
    // The frame is drawn after every thin cell, so it lies on top of them. It encloses the header
    // and all rows, from the table top down to the last row drawn.
    p.setPen(thick);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(Left, top, Width, y - top));

    p.setPen(Qt::black);
    p.setFont(fontOf("宋体", 10));
    p.drawText(QRect(Left, PageNumberTop, Width, 60), Qt::AlignCenter,
               QStringLiteral("第 %1 页").arg(page + 1));
    p.restore();
}

void OrderSheetDocument::preparePrinter(QPrinter& printer)
{
    // The margins are zero and the page is set to full-page mode, so the painter's origin is the
    // paper's corner, where paintPage measures from.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setFullPage(true);
}

bool OrderSheetDocument::print(QPrinter& printer) const
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    // The printer may have turned the page or chosen another paper; the sheet keeps its A4 size
    // and is scaled to fit what the printer gives it.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // This converts 0.1 mm into device pixels, taking the smaller of the two ratios so the sheet
    // keeps its proportions. At 1200 dpi, A4's width of about 9921 pixels gives 9921 / 2100 ≈
    // 4.72.
    const qreal scale = std::min(paper.width() / PaperWidth, paper.height() / PaperHeight);
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        // The transform is reset for each page, so the scale is applied once and does not compound
        // over pages.
        p.resetTransform();
        p.scale(scale, scale);
        paintPage(p, page);
    }
    // The result of ending the painter is returned, so a failure while finishing the output also
    // gives false.
    return p.end();
}

bool OrderSheetDocument::exportPdf(const QString& path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title());
    preparePrinter(printer);
    // When printing fails, the text correction is not attempted.
    if (!print(printer))
        return false;
    // Copied or searched text of the PDF reads as written, not as look-alike radicals.
    return PdfText::correctPrinterOutput(printer);
}

SpreadsheetTable OrderSheetDocument::spreadsheet() const
{
    SpreadsheetTable t;
    t.sheetName = title();
    if (!m_hospital.isEmpty())
        t.headings << m_hospital;
    t.headings << title() << patientLine();
    for (const Column& c : m_columns) {
        // Group and title are joined and the line break is dropped, so "停止" with "医师\n签名" becomes
        // "停止医师签名". Ungrouped columns keep their title alone.
        t.titles << c.group + QString(c.title).remove(QLatin1Char('\n'));
        // Each width is a fifth of its value in millimetres (a width in 0.1 mm divided by 18),
        // with a floor of 6. For example, 660 gives 36.7 and 110 gives 6.1.
        t.widths << std::max(6.0, c.width / 18.0);
    }
    for (const QStringList& row : m_cells)
        t.rows << QVariantList(row.begin(), row.end());
    return t;
}
