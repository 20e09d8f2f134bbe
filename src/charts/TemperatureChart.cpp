/*
 * Renders one week of a patient's temperature chart, or the empty form, into a white RGB32 bitmap
 * of BitmapSize. All drawing goes through Canvas, which turns off antialiasing and fixes pen ends
 * and text placement. drawWeek paints in layers, each over the last: background, labels, grid,
 * header line, curves, per-row marks, then per-day values. Each row's x comes from its tag within
 * the week and its y from temperatureY or pulseY.
 */
#include "charts/TemperatureChart.h"

#include "charts/ChartLayout.h"

#include <QPainter>
#include <QPen>
#include <functional>

using namespace ChartLayout;

namespace {

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

// The canvas's own size for the texts drawn first (8 points, 11 pixels), and the size every later
// text of the form uses (6 points).
constexpr int DefaultTextPixels = 11;
constexpr int SmallTextPixels = 8;

// The strokes and texts of the form with the conventions of a plain drawing canvas: a text is
// placed by the top-left corner of its line, a pen of width 1 leaves out the last pixel of a
// line, wider pens have round ends, and a stroke of no length with a round pen is a filled dot.
class Canvas
{
public:
    explicit Canvas(QPainter& p) : m_p(p)
    {
        // Without antialiasing, a width-1 line covers exactly one pixel row or column.
        m_p.setRenderHint(QPainter::Antialiasing, false);
        m_p.setRenderHint(QPainter::TextAntialiasing, false);
        m_p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_font.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")});
        m_font.setStyleStrategy(QFont::NoAntialias);
        setTextPixels(DefaultTextPixels);
    }

    // The baseline offset is (pixels × 7 + 4) / 8: 11 pixels give 81 / 8 = 10, and 8 pixels give
    // 7.
    void setTextPixels(int pixels)
    {
        m_font.setPixelSize(pixels);
        m_p.setFont(m_font);
        // The baseline where a Song face of this size has it below the top of its line.
        m_baseline = (pixels * 7 + 4) / 8;
    }

    void line(int x1, int y1, int x2, int y2, const QColor& c, int width,
              Qt::PenStyle style = Qt::SolidLine)
    {
        QPen pen(c);
        pen.setWidth(width);
        pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        // Qt counts a dash pattern in pen widths, so at width 1 this is 3 pixels on and 3 off.
        if (style == Qt::DotLine)
            pen.setDashPattern({3, 3});
        else
            pen.setStyle(style);
        m_p.setPen(pen);
        m_p.drawLine(x1, y1, x2, y2);
    }

    void dot(int x, int y, int width, const QColor& c)
    {
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(c);
        // Centred on the pixel (x, y): an even width has as many pixels on each side of its
        // centre line, the point's pixel among them.
        const qreal r = width / 2.0;
        // For width 10 at x = 59, r = 5, so the ellipse runs from 54.5 to 64.5 and centres on
        // 59.5, the middle of pixel 59.
        m_p.drawEllipse(QRectF(x + 0.5 - r, y + 0.5 - r, width, width));
        m_p.setBrush(Qt::NoBrush);
    }

    void ring(int x, int y, int outer, int inner, const QColor& c)
    {
        dot(x, y, outer, c);
        // The white inner dot hollows the outer one: widths 10 and 8 leave a ring one pixel wide.
        dot(x, y, inner, White);
    }

    void cross(int x, int y, int a, int b)
    {
        // Four strokes from the centre outward make an X that is 2a wide and 2b tall.
        line(x, y, x + a, y + b, Blue, 2);
        line(x, y, x - a, y - b, Blue, 2);
        line(x, y, x - a, y + b, Blue, 2);
        line(x, y, x + a, y - b, Blue, 2);
    }

    void text(int x, int y, const QString& s, const QColor& c = Black)
    {
        if (s.isEmpty())
            return;
        m_p.setPen(c);
        m_p.drawText(x, y + m_baseline, s);
    }

private:
    QPainter& m_p;
    QFont m_font;
    int m_baseline = 0;
};

void clear(QPainter& p)
{
    p.fillRect(QRect(QPoint(0, 0), BitmapSize), White);
}

// 3a: labels, scales, the hours of the time points and the legend.
void drawLabels(Canvas& c)
{
    c.text(25, 138, QStringLiteral("脉搏"), Red);
    c.text(25, 151, QStringLiteral("(次/分)"), Red);
    const char* pulses[] = {"160", "140", "120", "100", "80", "60", "40", "20"};
    const char* degrees[] = {"41°", "40°", "39°", "38°", "37°", "36°", "35°", "34°"};
    // Label k crosses grid row 15 + 5k: for k = 0 the text starts at 196 and crosses rowY(15) =
    // 203, which is both pulseY(160) and temperatureY(41).
    for (int k = 0; k < 8; ++k)
        c.text(80, rowY(14 + 5 * k) + 6, QString::fromUtf8(pulses[k]), Red);
    c.text(120, 138, QStringLiteral("体温"), Red);
    c.text(120, 151, QStringLiteral("℃"), Red);
    for (int k = 0; k < 8; ++k)
        c.text(130, rowY(14 + 5 * k) + 6, QString::fromUtf8(degrees[k]));

    // The font stays at 8 pixels for the rest of the drawing, including the header line and every
    // later text, so drawLabels must run before them.
    c.setTextPixels(SmallTextPixels);
    for (int d = 1; d <= 7; ++d) {
        // Day d covers grid columns 6d + 5 to 6d + 10; 上午 heads its first three columns and 下午 its
        // last three.
        c.text(columnX(6 * d + 5) + 5, 112, QStringLiteral("上午"));
        c.text(columnX(6 * d + 8) + 5, 112, QStringLiteral("下午"));
    }
    for (int d = 1; d <= 7; ++d) {
        // m = 13 × (6d + 8) is 182 for day 1, which puts the label 2 at x 165, near slot 1's x of
        // 169.
        const int m = 13 * (6 * d + 8);
        c.text(m - 17, 125, QStringLiteral("2"), Red);
        c.text(m - 4, 125, QStringLiteral("6"));
        c.text(m + 7, 125, QStringLiteral("10"));
        c.text(m + 20, 125, QStringLiteral("14"));
        c.text(m + 33, 125, QStringLiteral("18"), Red);
        c.text(m + 46, 125, QStringLiteral("22"), Red);
    }
    // The right edge of the cell that holds 排, 出, 量.
    c.line(54, rowY(61), 54, rowY(67), Black, 1);

    const std::pair<int, const char*> left[] = {
        {39, "日期"},         {65, "住院日数"},    {91, "手术后天数"},    {117, "时间"},
        {728, "呼吸(次/分)"}, {754, "血压(mmHg)"}, {780, "总入液量(ml)"}, {806, "排"},
        {832, "出"},          {858, "量"},         {884, "体重(kg)"},     {910, "皮试"},
        {936, "其它"}};
    // Row captions sit at x = 25, each 5 pixels under the top of its two-cell row: rowY(2) = 34
    // gives 39.
    for (const auto& [y, s] : left)
        c.text(25, y, QString::fromUtf8(s));
    c.text(77, 806, QStringLiteral("大便(次)"));
    c.text(77, 832, QStringLiteral("尿量(ml，次)"));
    c.text(77, 858, QStringLiteral("其它"));

    // The legend of marks, each at x = 59 to the right of its caption.
    c.text(25, 593, QStringLiteral("口表"));
    c.dot(59, 598, 10, Black);
    c.text(25, 619, QStringLiteral("腋表"));
    c.cross(59, 624, 4, 4);
    c.text(25, 645, QStringLiteral("肛表"));
    c.ring(59, 650, 10, 8, Black);
    c.text(25, 671, QStringLiteral("脉搏"));
    c.dot(59, 676, 10, Red);
    c.text(25, 697, QStringLiteral("心率"));
    c.ring(59, 702, 10, 8, Red);
}

// 3b and 3c: the grid.
void drawFrame(Canvas& c)
{
    c.line(20, rowY(2), 20, rowY(73), Black, 2);
    c.line(111, rowY(10), 111, rowY(55), Black, 1);
    // Columns 11 to 52 are the 42 time points. Every sixth line from 14 splits a day at noon and
    // rises to row 8. The red lines at 11, 17, … 47, together with the right border at 709 =
    // columnX(53), bound the seven days.
    for (int k = 11; k <= 52; ++k)
        c.line(columnX(k), rowY(9), columnX(k), rowY(57), Black, 1);
    for (int k = 14; k <= 50; k += 6)
        c.line(columnX(k), rowY(8), columnX(k), rowY(57), Black, 1);
    for (int k = 11; k <= 47; k += 6)
        c.line(columnX(k), rowY(2), columnX(k), rowY(73), Red, 2);
    c.line(709, rowY(2), 709, rowY(73), Black, 2);

    for (int r : {2, 4, 6, 8, 10})
        c.line(20, rowY(r), 709, rowY(r), Black, 1);
    // Thin lines run every cell over the curve area and thick ones every fifth cell from row 15:
    // five cells are 65 pixels, one degree, so rowY(50) = 658 is temperatureY(34).
    for (int r = 9; r <= 54; ++r)
        c.line(columnX(11), rowY(r), columnX(53), rowY(r), Black, 1);
    for (int r = 15; r <= 50; r += 5)
        c.line(columnX(11), rowY(r), columnX(53), rowY(r), Black, 2);
    // These are the two-cell rows of the daily values. x2 is 710 because a width-1 line leaves out
    // its last pixel, so column 709 is still drawn.
    for (int r = 55; r <= 73; r += 2)
        c.line(20, rowY(r), 710, rowY(r), Black, 1);
    // White over the lines of rows 63 and 65, between x 20 and 55, merges the cells there into one
    // for 排, 出 and 量.
    for (int r : {63, 65})
        c.line(20, rowY(r), 55, rowY(r), White, 1);
}

bool positive(const std::optional<double>& v)
{
    return v && *v > 0;
}

bool drawnTemperature(const std::optional<double>& kb)
{
    // 33 ℃ is the bottom of the scale (temperatureY(33) = 723), so only values above it are
    // plotted.
    return kb && *kb > 33;
}

int xOf(const VitalSigns::Measurement& m, int week)
{
    return slotX(slotInWeek(m.tag.value_or(0), week));
}

// 6a: each curve joins the rows that have its value, bridging those that have none.
void drawCurves(Canvas& c, const ChartWeek& w)
{
    struct Curve
    {
        std::function<std::optional<int>(const VitalSigns::Measurement&)> y;
        QColor colour;
    };
    const Curve curves[] = {
        {[](const VitalSigns::Measurement& m) {
             return drawnTemperature(m.temperature)
                        ? std::optional<int>(temperatureY(*m.temperature))
                        : std::nullopt;
         },
         Blue},
        {[](const VitalSigns::Measurement& m) {
             return positive(m.pulse) ? std::optional<int>(pulseY(*m.pulse)) : std::nullopt;
         },
         Red},
        {[](const VitalSigns::Measurement& m) {
             return positive(m.heartRate) ? std::optional<int>(pulseY(*m.heartRate)) : std::nullopt;
         },
         Red},
    };
    // last starts empty for each curve and follows w.rows in order, so a row without a value is
    // skipped and its neighbours are joined across it.
    for (const Curve& curve : curves) {
        std::optional<QPoint> last;
        for (const VitalSigns::Measurement& m : w.rows) {
            const std::optional<int> y = curve.y(m);
            if (!y)
                continue;
            const QPoint here(xOf(m, w.week), *y);
            if (last)
                c.line(last->x(), last->y(), here.x(), here.y(), curve.colour, 2);
            last = here;
        }
    }
}

// Character by character, whatever their width, so that digits and Latin letters stand in
// line with the Chinese characters.
void drawDownwards(Canvas& c, int x, int y, const QString& text, const QColor& colour)
{
    // toUcs4 keeps a character outside the BMP as one step; each character goes one cell, 13
    // pixels, lower.
    for (char32_t ch : text.toUcs4()) {
        c.text(x, y, QString::fromUcs4(&ch, 1), colour);
        y += Cell;
    }
}

// 7a: the marks of each row.
void drawMarks(Canvas& c, const ChartWeek& w)
{
    int n = 0;
    for (const VitalSigns::Measurement& m : w.rows) {
        ++n;
        const int x = xOf(m, w.week);
        const bool hasPulse = positive(m.pulse);
        const bool hasHeart = positive(m.heartRate);
        const bool hasTemperature = drawnTemperature(m.temperature);
        // A red bar joins heart rate and pulse when both are present and differ.
        if (hasPulse && hasHeart && *m.heartRate != *m.pulse)
            c.line(x, pulseY(*m.heartRate), x, pulseY(*m.pulse), Red, 2);
        if (hasTemperature) {
            const int y = temperatureY(*m.temperature);
            // Any other kind, empty included, gets the plain black dot.
            if (m.kind == QStringLiteral("腋表"))
                c.cross(x, y, 4, 4);
            else if (m.kind == QStringLiteral("肛表"))
                c.ring(x, y, 10, 8, Black);
            else
                c.dot(x, y, 8, Black);
        }
        // The pulse dot, 6 wide, is drawn after the heart-rate ring, so it shows inside the ring
        // when both values are equal.
        if (hasHeart)
            c.ring(x, pulseY(*m.heartRate), 10, 8, Red);
        if (hasPulse)
            c.dot(x, pulseY(*m.pulse), 6, Red);
        // n counts rows, not slots: odd rows write respiration at 724 and even rows at 735, so
        // neighbouring values stand on alternate lines.
        c.text(x - 5, n % 2 ? 724 : 735, m.respiration, Red);
        // The event and its time run down the column from y 141, one cell per character.
        if (!m.event.trimmed().isEmpty())
            drawDownwards(c, x - 5, 141, TemperatureChart::eventText(m.event, m.eventTime), Red);
        if (hasTemperature) {
            const int y = temperatureY(*m.temperature);
            // Three dotted red lines, at x − 1 to x + 1, lead from the measured height to the
            // cooled one, which gets a hollow red ring.
            if (positive(m.cooled)) {
                const int cooled = temperatureY(*m.cooled);
                for (int dx : {-1, 0, 1})
                    c.line(x + dx, y, x + dx, cooled, Red, 1, Qt::DotLine);
                c.ring(x, cooled, 10, 7, Red);
            }
            // A value at or below 35 ℃ also gets 不 and 升 in blue, 12 pixels apart.
            if (*m.temperature <= 35) {
                c.text(x - 5, 603, QStringLiteral("不"), Blue);
                c.text(x - 5, 615, QStringLiteral("升"), Blue);
            }
        }
        // 180 is the top of the pulse scale (pulseY(180) = 138, on row 10); an arrow beside that
        // height marks a pulse at or above it.
        if (m.pulse && *m.pulse >= 180)
            c.text(x + 5, 138, QStringLiteral("↑"), Red);
        // Pulse and temperature on the same pixel share one mark, so that neither hides the
        // other.
        if (hasTemperature && hasPulse && temperatureY(*m.temperature) == pulseY(*m.pulse)) {
            c.ring(x, pulseY(*m.pulse), 12, 8, Red);
            c.cross(x, temperatureY(*m.temperature), 4, 3);
        }
    }
}

// 9a: the values of each day.
void drawDays(Canvas& c, const ChartWeek& w)
{
    for (int d = 1; d <= 7; ++d) {
        // b = 85 + 78d is the left edge of day d's six columns, 78 pixels being six cells: day 1
        // gives 163 = columnX(11).
        const int b = 85 + 78 * d;
        const ChartDay& day = w.days[d - 1];
        const VitalSigns::DailyValues& v = day.values;
        // The day number counts from the start of the stay: week 2, day 1 gives 8.
        c.text(b + 33, 65, QString::number(7 * (w.week - 1) + d));
        c.text(b + 13, 39, day.date);
        c.text(b + 2, 751, v.pressureAm.trimmed());
        c.text(b + 36, 762, v.pressurePm.trimmed());
        c.text(b + 13, 780, v.intake.trimmed());
        c.text(b + 13, 806, v.stools.trimmed());
        c.text(b + 13, 832, v.urine.trimmed());
        c.text(b + 3, 858, v.otherOut.trimmed());
        c.text(b + 13, 884, v.weight.trimmed());
        c.text(b + 3, 936, v.other.trimmed());
        c.text(b + 33, 91, v.daysAfterOperation.trimmed());
        const auto skinTest = [&](const QString& drug, const QString& result, int y) {
            const QString shownDrug = drug.trimmed();
            const QString shownResult = result.trimmed();
            c.text(b + 2, y, shownDrug);
            // The result starts 12 pixels per drug character after b; a result containing 阳性 is
            // drawn in red.
            c.text(b + 12 * int(shownDrug.size()), y, shownResult,
                   shownResult.contains(QStringLiteral("阳性")) ? Red : Black);
        };
        skinTest(v.skinTest, v.skinResult, 906);
        skinTest(v.skinTest2, v.skinResult2, 918);
    }
}

QString headerLine(const ChartWeek& w)
{
    const ChartHeader& h = w.header;
    return QStringLiteral("姓名:") + h.name + QStringLiteral("     性别:") + h.sex +
           QStringLiteral("    年龄:") + h.age + QStringLiteral("   住院科室:") + h.department +
           QStringLiteral("   床号:") + h.bed + QStringLiteral("   入院日期:") + h.admission +
           QStringLiteral("   住院号:") + h.patId + QStringLiteral("   第") +
           QString::number(w.week) + QStringLiteral("周");
}

QImage newBitmap()
{
    QImage image(BitmapSize, QImage::Format_RGB32);
    image.fill(White);
    return image;
}

} // namespace

QString TemperatureChart::eventText(const QString& event, const QString& eventTime)
{
    // Event "X" at "10:25" becomes "X│十时二十五分".
    return event + QStringLiteral("│") + ChartLayout::eventTimeWords(eventTime);
}

void TemperatureChart::drawWeek(QPainter& p, const ChartWeek& week)
{
    clear(p);
    Canvas c(p);
    drawLabels(c);
    drawFrame(c);
    c.text(20, 8, headerLine(week));
    drawCurves(c, week);
    drawMarks(c, week);
    drawDays(c, week);
}

void TemperatureChart::drawBlank(QPainter& p)
{
    clear(p);
    Canvas c(p);
    drawLabels(c);
    drawFrame(c);
    c.text(20, 8,
           QStringLiteral("姓名:                   性别:           年龄:              住院科室:"
                          "                         床号:             入院日期:               "
                          "          住院号:                       第         周"));
}

QImage TemperatureChart::weekImage(const ChartWeek& week)
{
    QImage image = newBitmap();
    QPainter p(&image);
    drawWeek(p, week);
    return image;
}

QImage TemperatureChart::blankImage()
{
    QImage image = newBitmap();
    QPainter p(&image);
    drawBlank(p);
    return image;
}
