#include "editor/internal/InlineObjects.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

namespace InlineObjects {
namespace {

PaintState& state()
{
    static PaintState current;
    return current;
}

QImage pictureOf(QTextDocument* document, const QTextFormat& format)
{
    const QString name = format.stringProperty(QTextFormat::ImageName);
    if (name.isEmpty())
        return {};
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.typeId() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage();
    return resource.value<QImage>();
}

// A picture takes the size its format gives, or its own size in layout pixels; with only one
// side given, the other keeps the picture's proportions.
class PictureHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override
    {
        const QImage image = pictureOf(document, format);
        const QTextImageFormat f = format.toImageFormat();
        const QSizeF natural = image.isNull() ? QSizeF(24, 24) : QSizeF(image.size());
        double w = f.width() > 0 ? f.width() : 0;
        double h = f.height() > 0 ? f.height() : 0;
        if (w > 0 && h <= 0)
            h = natural.height() * w / natural.width();
        else if (h > 0 && w <= 0)
            w = natural.width() * h / natural.height();
        else if (w <= 0 && h <= 0)
            return natural;
        return QSizeF(w, h);
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                    const QTextFormat& format) override
    {
        const QImage image = pictureOf(document, format);
        if (image.isNull()) {
            painter->save();
            painter->setPen(QPen(Qt::gray, 0.5, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
            painter->restore();
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, image);
        painter->restore();
    }
};

// Sized for two digits (or a date), so that a header keeps its lines whatever page it is on.
class FieldHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit FieldHandler(QAbstractTextDocumentLayout* layout) : QObject(layout), m_layout(layout)
    {}

    QSizeF intrinsicSize(QTextDocument* document, int, const QTextFormat& format) override
    {
        const QFontMetricsF metrics(fontOf(document, format), m_layout->paintDevice());
        const QString sample =
            format.objectType() == PrintDate ? QStringLiteral("0000-00-00") : QStringLiteral("00");
        // An object stands on the baseline; as tall as the font's ascent it leaves the line as
        // high as the text around it.
        return QSizeF(metrics.horizontalAdvance(sample), metrics.ascent());
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                    const QTextFormat& format) override
    {
        const QTextCharFormat f = format.toCharFormat();
        // A text layout measures the font at the layout's resolution, as the line around it
        // was; the painter's own device may be a printer.
        QTextLayout text(fieldText(format.objectType()), fontOf(document, format),
                         m_layout->paintDevice());
        text.beginLayout();
        QTextLine line = text.createLine();
        text.endLayout();
        if (!line.isValid())
            return;
        const double x = rect.left() + (rect.width() - line.naturalTextWidth()) / 2;
        painter->save();
        painter->setPen(f.foreground().style() != Qt::NoBrush ? f.foreground().color()
                                                              : painter->pen().color());
        text.draw(painter, QPointF(x, rect.bottom() - line.ascent()));
        painter->restore();
    }

private:
    static QFont fontOf(QTextDocument* document, const QTextFormat& format)
    {
        return format.toCharFormat().font().resolve(document->defaultFont());
    }

    QAbstractTextDocumentLayout* m_layout;
};

} // namespace

void setPaintState(const PaintState& current)
{
    state() = current;
}

const PaintState& paintState()
{
    return state();
}

QString fieldText(int objectType)
{
    switch (objectType) {
    case PageNumber:
        return QString::number(state().page + 1);
    case PageCount:
        return QString::number(state().pageCount);
    case PrintDate:
        return state().date.toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return QString();
    }
}

void registerHandlers(QAbstractTextDocumentLayout* layout)
{
    layout->registerHandler(QTextFormat::ImageObject, new PictureHandler(layout));
    auto* fields = new FieldHandler(layout);
    for (int type : {PageNumber, PageCount, PrintDate})
        layout->registerHandler(type, fields);
}

} // namespace InlineObjects

#include "InlineObjects.moc"
