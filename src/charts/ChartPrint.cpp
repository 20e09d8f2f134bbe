/*
 * Puts the chart's print area onto a page: the hospital line, the title line and the bitmap,
 * stacked in bands of 46 pixels, 27 pixels and the bitmap's height. paintPrintArea is the one
 * drawing step for both printer and PDF. It works in 96-dpi units and scales them to the device,
 * so the 750-unit width always comes out about 198 mm wide. Files go through QSaveFile, which
 * replaces the target only on commit.
 */
#include "charts/ChartPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace ChartPrint {

namespace {

constexpr qreal MarginMm = 3.8;
constexpr int AreaWidth = 750;
constexpr int HospitalBand = 46;
constexpr int TitleBand = 27;

QFont titleFont(int pixels, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void setUpPage(QPagedPaintDevice& device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                          QPageLayout::Millimeter);
}

QString cannotWrite(const QString& path)
{
    return QStringLiteral("无法写入文件 %1。").arg(QDir::toNativeSeparators(path));
}

} // namespace

QString hospitalLine(const QString& storedName)
{
    const QString name = storedName.trimmed();
    // "  X " becomes "X院"; a blank or whitespace-only name gives an empty line.
    return name.isEmpty() ? QString() : name + QStringLiteral("院");
}

void paintPrintArea(QPainter& p, qreal dpi, const QString& hospital, const QImage& bitmap)
{
    p.save();
    // At 600 dpi the scale is 6.25, turning the 750-unit width into about 4688 dots, which fits on
    // A4 less two 3.8 mm margins.
    p.scale(dpi / 96.0, dpi / 96.0);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Lines a pixel wide must not be blurred by a lossy encoding of the bitmap.
    p.setRenderHint(QPainter::LosslessImageRendering, true);
    p.setPen(Qt::black);
    p.setFont(titleFont(29, true));
    p.drawText(QRect(0, 0, AreaWidth, HospitalBand), Qt::AlignCenter, hospital);
    p.setFont(titleFont(21, false));
    p.drawText(QRect(0, HospitalBand, AreaWidth, TitleBand), Qt::AlignCenter, Title);
    p.drawImage(QPoint(0, HospitalBand + TitleBand), bitmap);
    p.restore();
}

void preparePrinter(QPrinter& printer)
{
    setUpPage(printer);
    printer.setColorMode(QPrinter::GrayScale);
    printer.setDocName(ReportTitle);
}

bool print(QPrinter& printer, const QString& hospital, const QImage& bitmap)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    paintPrintArea(p, printer.resolution(), hospital, bitmap);
    return p.end();
}

bool writePdf(const QString& path, const QString& hospital, const QImage& bitmap, QString* error)
{
    // Written beside the target and moved over it only when whole: a failed export never leaves
    // half a file, nor destroys an earlier one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = cannotWrite(path) + file.errorString();
        return false;
    }
    {
        // The writer and its painter end with this scope, so the PDF is finished in the file
        // before commit moves it into place.
        QPdfWriter pdf(&file);
        setUpPage(pdf);
        // At 96 dpi, paintPrintArea's scale is exactly 1.
        pdf.setResolution(96);
        pdf.setTitle(ReportTitle);
        pdf.setCreator(QStringLiteral("larkwell"));
        QPainter p;
        if (!p.begin(&pdf)) {
            *error = cannotWrite(path);
            // Discards the temporary file so the target stays as it was.
            file.cancelWriting();
            return false;
        }
        paintPrintArea(p, 96, hospital, bitmap);
        p.end();
    }
    if (!file.commit()) {
        *error = cannotWrite(path) + file.errorString();
        return false;
    }
    return true;
}

bool writePng(const QString& path, const QImage& bitmap, QString* error)
{
    QSaveFile file(path);
    // Stops at the first failing step: open, PNG encoding or commit.
    if (!file.open(QIODevice::WriteOnly) || !bitmap.save(&file, "PNG") || !file.commit()) {
        *error = cannotWrite(path) + file.errorString();
        return false;
    }
    return true;
}

} // namespace ChartPrint
