/*
 * Converts QTextFormat properties to XML attribute text and back. For each format class, a static
 * table lists every storable property with its attribute name, value type, allowed range and the
 * stored-form version that introduced it. encode walks the table and emits only the properties the
 * format holds and can store. decode looks up each attribute in the same table, rejects unknown or
 * too-new names, and checks values against the same ranges. Strings pass through escape and
 * unescape, a percent scheme that keeps control characters, noncharacters and lone surrogates out
 * of attribute text.
 */
#include "editor/internal/FormatCodec.h"

#include "editor/internal/InlineObjects.h"
#include "editor/internal/TextMarks.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <QTextLength>
#include <cmath>
#include <limits>

namespace FormatCodec {
namespace {

// Chooses how encodeValue and decodeValue turn a value into text and back, and both switches
// handle every enumerator.
enum class Type
{
    Int,
    Double,
    Bool,
    String,
    StringList,
    Brush,
    Color,
    Length,
    LengthList,
    ObjectKind,
};

// One table row. id is the QTextFormat property key, and name is the attribute name. min and max
// bound numeric and length values inclusively, and they stay 0 for types that never read them.
struct Property
{
    int id;
    const char* name;
    Type type;
    double min = 0;
    double max = 0;
    int since = 1; // the version of the stored form that added the property
};

// Big bounds margins, sizes and lengths. MaxLengths caps the count of column widths and is checked
// on both encode and decode.
constexpr double Big = 100000;
constexpr int MaxLengths = 1000;

// Ranges are wide enough for any real document and narrow enough that layout stays sane.
const std::vector<Property>& propertiesOf(FormatClass cls)
{
    // These are function-local statics, built on the first call, so the returned references stay
    // valid for the rest of the program. Within one table, a name can match only one row, so
    // decode's lookup is unambiguous.
    static const std::vector<Property> charProperties = {
        {QTextFormat::FontFamily, "family", Type::String},
        {QTextFormat::FontFamilies, "families", Type::StringList},
        {QTextFormat::FontPointSize, "size", Type::Double, 0.5, 1638},
        {QTextFormat::FontPixelSize, "px", Type::Int, 1, 4000},
        {QTextFormat::FontWeight, "weight", Type::Int, 1, 1000},
        {QTextFormat::FontItalic, "italic", Type::Bool},
        {QTextFormat::FontUnderline, "underline", Type::Bool},
        {QTextFormat::TextUnderlineStyle, "ustyle", Type::Int, 0, 7},
        {QTextFormat::TextUnderlineColor, "ucolor", Type::Color},
        {QTextFormat::FontOverline, "overline", Type::Bool},
        {QTextFormat::FontStrikeOut, "strike", Type::Bool},
        {QTextFormat::FontCapitalization, "caps", Type::Int, 0, 4},
        {QTextFormat::FontLetterSpacingType, "lstype", Type::Int, 0, 1},
        {QTextFormat::FontLetterSpacing, "lspace", Type::Double, -1000, 1000},
        {QTextFormat::FontWordSpacing, "wspace", Type::Double, -1000, 1000},
        {QTextFormat::FontStretch, "stretch", Type::Int, 1, 4000},
        {QTextFormat::FontFixedPitch, "fixed", Type::Bool},
        {QTextFormat::FontKerning, "kerning", Type::Bool},
        {QTextFormat::FontStyleHint, "hint", Type::Int, 0, 8},
        {QTextFormat::FontStyleStrategy, "strategy", Type::Int, 0, 0xFFFF},
        {QTextFormat::FontHintingPreference, "hinting", Type::Int, 0, 3},
        {QTextFormat::TextVerticalAlignment, "valign", Type::Int, 0, 8},
        {QTextFormat::ForegroundBrush, "fg", Type::Brush},
        {QTextFormat::BackgroundBrush, "bg", Type::Brush},
        {QTextFormat::IsAnchor, "anchor", Type::Bool},
        {QTextFormat::AnchorHref, "href", Type::String},
        {QTextFormat::TextToolTip, "tip", Type::String},
        // Pictures and fields only: a run must not claim to be a table or a cell.
        {QTextFormat::ObjectType, "object", Type::ObjectKind},
        {QTextFormat::ImageName, "image", Type::String},
        {QTextFormat::ImageWidth, "iw", Type::Double, 0, Big},
        {QTextFormat::ImageHeight, "ih", Type::Double, 0, Big},
        {QTextFormat::TableCellTopPadding, "pt", Type::Double, 0, 1000},
        {QTextFormat::TableCellBottomPadding, "pb", Type::Double, 0, 1000},
        {QTextFormat::TableCellLeftPadding, "pl", Type::Double, 0, 1000},
        {QTextFormat::TableCellRightPadding, "pr", Type::Double, 0, 1000},
        {TextMarks::RevisionId, "rev", Type::Int, 1, std::numeric_limits<int>::max()},
        {TextMarks::Field, "field", Type::Bool},
        {TextMarks::FieldName, "fname", Type::String},
        {TextMarks::FieldCell, "fcell", Type::Bool, 0, 0, 2},
        {TextMarks::CellMinHeight, "minh", Type::Double, 0, Big, 2},
    };
    static const std::vector<Property> blockProperties = {
        {QTextFormat::BlockAlignment, "align", Type::Int, 0, 0xFFFF},
        {QTextFormat::BlockTopMargin, "mt", Type::Double, -Big, Big},
        {QTextFormat::BlockBottomMargin, "mb", Type::Double, -Big, Big},
        {QTextFormat::BlockLeftMargin, "ml", Type::Double, -Big, Big},
        {QTextFormat::BlockRightMargin, "mr", Type::Double, -Big, Big},
        {QTextFormat::TextIndent, "indent", Type::Double, -Big, Big},
        {QTextFormat::BlockIndent, "level", Type::Int, 0, 1000},
        {QTextFormat::LineHeight, "lh", Type::Double, 0, Big},
        {QTextFormat::LineHeightType, "lht", Type::Int, 0, 4},
        {QTextFormat::BlockNonBreakableLines, "keep", Type::Bool},
        {QTextFormat::PageBreakPolicy, "pagebreak", Type::Int, 0, 3},
        {QTextFormat::LayoutDirection, "dir", Type::Int, 0, 2},
        {QTextFormat::HeadingLevel, "heading", Type::Int, 0, 6},
        {QTextFormat::BackgroundBrush, "bg", Type::Brush},
        {TextMarks::ListRevision, "lrev", Type::Int, 1, std::numeric_limits<int>::max(), 3},
    };
    // Qt's list styles are negative numbers, so the range runs from ListUpperRoman up to ListDisc.
    // Every list row has since 3, so a list attribute in a version 1 or 2 document decodes as
    // unknown.
    static const std::vector<Property> listProperties = {
        {QTextFormat::ListStyle, "style", Type::Int, QTextListFormat::ListUpperRoman,
         QTextListFormat::ListDisc, 3},
        {QTextFormat::ListIndent, "level", Type::Int, 0, 100, 3},
        {QTextFormat::ListNumberPrefix, "prefix", Type::String, 0, 0, 3},
        {QTextFormat::ListNumberSuffix, "suffix", Type::String, 0, 0, 3},
        {TextMarks::ChineseNumbering, "cn", Type::Bool, 0, 0, 3},
    };
    static const std::vector<Property> tableProperties = {
        {QTextFormat::FrameBorder, "border", Type::Double, 0, 1000},
        {QTextFormat::FrameBorderBrush, "bcolor", Type::Brush},
        {QTextFormat::FrameBorderStyle, "bstyle", Type::Int, 0, 10},
        {QTextFormat::FrameMargin, "margin", Type::Double, 0, Big},
        {QTextFormat::FrameTopMargin, "mt", Type::Double, 0, Big},
        {QTextFormat::FrameBottomMargin, "mb", Type::Double, 0, Big},
        {QTextFormat::FrameLeftMargin, "ml", Type::Double, 0, Big},
        {QTextFormat::FrameRightMargin, "mr", Type::Double, 0, Big},
        {QTextFormat::FramePadding, "padding", Type::Double, 0, 1000},
        {QTextFormat::FrameWidth, "width", Type::Length, 0, Big},
        {QTextFormat::FrameHeight, "height", Type::Length, 0, Big},
        {QTextFormat::TableCellPadding, "cpad", Type::Double, 0, 1000},
        {QTextFormat::TableCellSpacing, "cspace", Type::Double, 0, 1000},
        {QTextFormat::TableColumnWidthConstraints, "colw", Type::LengthList, 0, Big},
        {QTextFormat::TableHeaderRowCount, "headers", Type::Int, 0, 10000},
        {QTextFormat::TableBorderCollapse, "collapse", Type::Bool},
        {QTextFormat::BlockAlignment, "align", Type::Int, 0, 0xFFFF},
        {QTextFormat::BackgroundBrush, "bg", Type::Brush},
        {QTextFormat::PageBreakPolicy, "pagebreak", Type::Int, 0, 3},
        {TextMarks::ReadOnlyTable, "ro", Type::Bool, 0, 0, 2},
    };
    // Table breaks out of the switch so the function returns a reference on every path, even for
    // an out-of-enum value.
    switch (cls) {
    case FormatClass::Char:
        return charProperties;
    case FormatClass::Block:
        return blockProperties;
    case FormatClass::List:
        return listProperties;
    case FormatClass::Table:
        break;
    }
    return tableProperties;
}

QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool inRange(double value, const Property& p)
{
    // Bounds are inclusive, so for "size" both 0.5 and 1638 pass, while NaN and infinity always
    // fail.
    return std::isfinite(value) && value >= p.min && value <= p.max;
}

QString lengthText(const QTextLength& length)
{
    // Writes the type number, a colon and the value, so a 30 percent width becomes "2:30" because
    // PercentageLength is 2.
    return QString::number(int(length.type())) + u':' + number(length.rawValue());
}

bool parseLength(QStringView text, const Property& p, QTextLength& length)
{
    const qsizetype colon = text.indexOf(u':');
    // Exactly one character must precede the colon, so "12:5" and ":5" fail.
    if (colon != 1)
        return false;
    const int type = text.first(1).toInt();
    bool ok = false;
    const double value = text.mid(2).toDouble(&ok);
    // Percentages above 100 fail even when the property's own range would allow them, so "2:150"
    // is rejected for "width" although its max is Big.
    if (!ok || type < QTextLength::VariableLength || type > QTextLength::PercentageLength ||
        !inRange(value, p) || (type == QTextLength::PercentageLength && value > 100)) {
        return false;
    }
    length = QTextLength(QTextLength::Type(type), value);
    return true;
}

bool lengthFits(const QTextLength& length, const Property& p)
{
    // Applies the same value checks as parseLength to an in-memory length, so encode does not
    // write a length that decode would refuse.
    return inRange(length.rawValue(), p) &&
           (length.type() != QTextLength::PercentageLength || length.rawValue() <= 100);
}

bool validObject(int kind, int version)
{
    // Images are valid in every version, and field objects only from version 2. encodeValue checks
    // against 2, while decode passes the document's version, so a field object in a version 1
    // document fails.
    return kind == QTextFormat::ImageObject || (version >= 2 && InlineObjects::isFieldObject(kind));
}

// The text of one property, or a null string when the value cannot be stored.
QString encodeValue(const QVariant& value, const Property& p)
{
    switch (p.type) {
    case Type::ObjectKind: {
        const int v = value.toInt();
        return validObject(v, 2) ? QString::number(v) : QString();
    }
    case Type::Int: {
        const int v = value.toInt();
        return inRange(v, p) ? QString::number(v) : QString();
    }
    case Type::Double: {
        const double v = value.toDouble();
        return inRange(v, p) ? number(v) : QString();
    }
    case Type::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Type::String:
        return escape(value.toString());
    case Type::StringList: {
        QStringList parts;
        for (const QString& item : value.toStringList())
            parts << escape(item).replace(u'|', QLatin1String("%7c"));
        return parts.join(u'|');
    }
    case Type::Brush: {
        const QBrush brush = value.value<QBrush>();
        // A missing brush is stored as "none". Only solid brushes are stored as a color, and
        // gradients or patterns give a null string, so encode drops the property.
        if (brush.style() == Qt::NoBrush)
            return QStringLiteral("none");
        return brush.style() == Qt::SolidPattern ? colorText(brush.color()) : QString();
    }
    case Type::Color:
        return colorText(value.value<QColor>());
    case Type::Length: {
        const QTextLength length = value.value<QTextLength>();
        return lengthFits(length, p) ? lengthText(length) : QString();
    }
    case Type::LengthList: {
        // Qt keeps a length list as a list of variants.
        const QVariantList lengths = value.toList();
        // An over-long list drops the whole property rather than being cut short.
        if (lengths.size() > MaxLengths)
            return QString();
        QStringList parts;
        for (const QVariant& item : lengths) {
            const QTextLength length = item.value<QTextLength>();
            if (!lengthFits(length, p))
                return QString();
            parts << lengthText(length);
        }
        return parts.join(u' ');
    }
    }
    // Only reached for a Type value outside the enum.
    return QString();
}

// For numeric types, value is assigned even when the check fails, so callers must rely on the
// return value alone. version matters only for object kinds.
bool decodeValue(QStringView text, const Property& p, QVariant& value, int version)
{
    bool ok = false;
    switch (p.type) {
    case Type::ObjectKind: {
        const int v = text.toInt(&ok);
        value = v;
        return ok && validObject(v, version);
    }
    case Type::Int: {
        const int v = text.toInt(&ok);
        value = v;
        return ok && inRange(v, p);
    }
    case Type::Double: {
        const double v = text.toDouble(&ok);
        value = v;
        return ok && inRange(v, p);
    }
    case Type::Bool:
        value = text == u"1";
        // Only "1" and "0" are accepted, and anything else, such as "true", fails.
        return text == u"1" || text == u"0";
    case Type::String: {
        QString s;
        if (!unescape(text, s))
            return false;
        value = s;
        return true;
    }
    case Type::StringList: {
        QStringList items;
        // Empty text decodes to an empty list rather than to a list holding one empty string.
        if (!text.isEmpty()) {
            for (QStringView part : text.split(u'|')) {
                QString s;
                if (!unescape(part, s))
                    return false;
                items << s;
            }
        }
        value = items;
        return true;
    }
    case Type::Brush: {
        if (text == u"none") {
            // A default QBrush has style Qt::NoBrush, which mirrors what encodeValue writes as
            // "none".
            value = QBrush();
            return true;
        }
        QColor color;
        if (!parseColor(text, color))
            return false;
        value = QBrush(color);
        return true;
    }
    case Type::Color: {
        QColor color;
        if (!parseColor(text, color))
            return false;
        value = color;
        return true;
    }
    case Type::Length: {
        QTextLength length;
        if (!parseLength(text, p, length))
            return false;
        value = QVariant::fromValue(length);
        return true;
    }
    case Type::LengthList: {
        QVariantList lengths;
        // Mirrors the string-list case: empty text gives an empty list, and each space-separated
        // part must parse as a length.
        if (!text.isEmpty()) {
            const auto parts = text.split(u' ');
            if (parts.size() > MaxLengths)
                return false;
            for (QStringView part : parts) {
                QTextLength length;
                if (!parseLength(part, p, length))
                    return false;
                lengths << QVariant::fromValue(length);
            }
        }
        value = lengths;
        return true;
    }
    }
    return false;
}

// Returns the digit's value for 0-9, a-f or A-F, and -1 for anything else.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads the most significant digit first, so "7c" gives 7*16+12 = 124. Callers pass exactly 2 or 4
// digits, so the result fits in 16 bits.
bool parseHex(QStringView digits, uint& value)
{
    value = 0;
    for (QChar c : digits) {
        const int h = hexValue(c);
        if (h < 0)
            return false;
        value = value * 16 + uint(h);
    }
    return true;
}

} // namespace

Attributes encode(const QTextFormat& format, FormatClass cls)
{
    Attributes out;
    for (const Property& p : propertiesOf(cls)) {
        // Properties the format lacks, and values encodeValue cannot store, are skipped silently.
        // Encoding never fails, and output follows the table's order.
        if (!format.hasProperty(p.id))
            continue;
        QString text = encodeValue(format.property(p.id), p);
        if (!text.isNull())
            out.emplace_back(QString::fromLatin1(p.name), std::move(text));
    }
    return out;
}

QString colorText(const QColor& color)
{
    // QRgb keeps alpha in the top byte, so opaque red is written as "#ffff0000" in lowercase hex.
    return QString::asprintf("#%08x", unsigned(color.rgba()));
}

bool parseColor(QStringView text, QColor& color)
{
    // Accepts only "#" followed by eight hex digits, read back as QRgb with alpha first, the
    // inverse of colorText.
    if (text.size() != 9 || text[0] != u'#')
        return false;
    bool ok = false;
    const uint rgba = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    color = QColor::fromRgba(rgba);
    return true;
}

bool decode(const QXmlStreamAttributes& attributes, FormatClass cls, QTextFormat& format,
            QString& error, const QStringList& ignore, int version)
{
    // The first unknown or bad attribute stops decoding and sets error. Properties set before that
    // point stay in format, which is never reset.
    const auto& properties = propertiesOf(cls);
    for (const QXmlStreamAttribute& a : attributes) {
        const QStringView name = a.name();
        // Names listed in ignore are skipped here without any check.
        if (ignore.contains(name))
            continue;
        auto p = std::find_if(properties.begin(), properties.end(), [&](const Property& candidate) {
            // A row only matches when its since is not newer than the document's version, so a
            // version 3 attribute in a version 2 document reads as unknown.
            return name == QLatin1String(candidate.name) && candidate.since <= version;
        });
        if (p == properties.end()) {
            error = QStringLiteral("unknown format attribute %1").arg(name);
            return false;
        }
        QVariant value;
        if (!decodeValue(a.value(), *p, value, version)) {
            error = QStringLiteral("bad value of format attribute %1").arg(name);
            return false;
        }
        format.setProperty(p->id, value);
    }
    return true;
}

QString escape(const QString& text)
{
    // A high surrogate is escaped unless a low one follows, and a low surrogate unless a high one
    // precedes. Valid pairs pass through untouched.
    auto needsEscape = [](const QChar* s, qsizetype i, qsizetype n) {
        const char16_t c = s[i].unicode();
        if (c == u'%' || (c < 0x20 && c != u'\t') || c == 0xFFFE || c == 0xFFFF)
            return true;
        if (QChar::isHighSurrogate(c))
            return i + 1 >= n || !QChar::isLowSurrogate(s[i + 1].unicode());
        if (QChar::isLowSurrogate(c))
            return i == 0 || !QChar::isHighSurrogate(s[i - 1].unicode());
        return false;
    };
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    qsizetype first = 0;
    // Scans to the first character that needs escaping. When there is none, the input is returned
    // as it stands.
    while (first < n && !needsEscape(s, first, n))
        ++first;
    if (first == n)
        return text;
    QString out = text.left(first);
    for (qsizetype i = first; i < n; ++i) {
        if (!needsEscape(s, i, n)) {
            out += s[i];
            continue;
        }
        const uint c = s[i].unicode();
        // Units below 0x100 become %xx and the rest become %uxxxx, so "50%" gives "50%25" and a
        // lone U+D800 gives "%ud800".
        if (c < 0x100)
            out += QString::asprintf("%%%02x", c);
        else
            out += QString::asprintf("%%u%04x", c);
    }
    return out;
}

bool unescape(QStringView text, QString& out)
{
    // When the text has no percent sign, it is copied as it stands.
    const qsizetype percent = text.indexOf(u'%');
    if (percent < 0) {
        out = text.toString();
        return true;
    }
    out.clear();
    out.reserve(text.size());
    out += text.first(percent);
    for (qsizetype i = percent; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out += text[i];
            continue;
        }
        uint value = 0;
        // The %u form is taken only when four characters follow it; otherwise exactly two hex
        // digits must follow. So "%2" at the end of the text, or "%zz", makes the whole call fail.
        if (i + 5 < text.size() && text[i + 1] == u'u') {
            if (!parseHex(text.sliced(i + 2, 4), value))
                return false;
            i += 5;
        } else if (i + 2 < text.size() && parseHex(text.sliced(i + 1, 2), value)) {
            i += 2;
        } else {
            return false;
        }
        // Each escape yields one UTF-16 unit, so a surrogate pair escaped unit by unit is rebuilt
        // as a pair.
        out += QChar(char16_t(value));
    }
    return true;
}

bool unescape(const QString& text, QString& out)
{
    // Assigns the same QString when there is nothing to unescape, and otherwise defers to the view
    // overload.
    if (!text.contains(u'%')) {
        out = text;
        return true;
    }
    return unescape(QStringView(text), out);
}

} // namespace FormatCodec
