#pragma once

#include <QImage>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// The chart on paper and in files: the print area of the chart window (the hospital's name, the
// title "体 温 单" and the chart bitmap, 750 x 1045 pixels) on an A4 page with margins of 3.8 mm,
// at the size the window shows it (96 pixels to the inch).
namespace ChartPrint {

inline const QString ReportTitle = QStringLiteral("岚舟电子病历书写系统体温单");
inline const QString Title = QStringLiteral("体 温 单");

// The first title line: the hospital's name as the workstation stores it (without its last
// character 院) made whole; empty when none is set.
QString hospitalLine(const QString& storedName);

// Paints the print area with its top-left corner at the painter's origin, on a device of `dpi`
// dots per inch. The bitmap is drawn pixel for pixel, never smoothed.
void paintPrintArea(QPainter& p, qreal dpi, const QString& hospital, const QImage& bitmap);

// A4, margins of 3.8 mm on every side, black and white, the report's title as document name.
void preparePrinter(QPrinter& printer);

// The one page on a printer prepared as above. False when the printer cannot start.
bool print(QPrinter& printer, const QString& hospital, const QImage& bitmap);

// The A4 page as a PDF file (in colour, as the window shows it), and the bitmap alone as a PNG
// file. False with the reason in *error when the file cannot be written.
bool writePdf(const QString& path, const QString& hospital, const QImage& bitmap, QString* error);
bool writePng(const QString& path, const QImage& bitmap, QString* error);

} // namespace ChartPrint
