/*
 * Builds the list format behind each list kind and level, and reads the kind and level back from a
 * format. It also turns an item's place in its list into the marker text the layout draws.
 * formatFor and kindOf meet in two details: the full-width opening bracket as prefix marks the
 * bracketed kinds, and the ChineseNumbering property marks Chinese numbering. A format changed in
 * either of these reads back as another kind. markerText and widestMarker share one private
 * numbering routine, so the width set aside for a list's markers follows the same rules as the
 * markers drawn.
 */
#include "editor/internal/ListMarkers.h"

#include "editor/internal/TextMarks.h"

#include <QTextBlock>
#include <QTextList>
#include <algorithm>

namespace ListMarkers {

QTextListFormat formatFor(Kind kind, int level)
{
    // Out-of-range levels are pulled in rather than refused, so level 0 gives an outermost list
    // and level 12 a ninth-level one.
    level = std::clamp(level, 1, MaxLevel);
    QTextListFormat format;
    format.setIndent(level);
    switch (kind) {
    case Bullet:
        // Levels 3 to 9 all get squares.
        format.setStyle(level == 1   ? QTextListFormat::ListDisc
                        : level == 2 ? QTextListFormat::ListCircle
                                     : QTextListFormat::ListSquare);
        break;
    case DecimalParen:
    case ChineseParen:
        format.setStyle(QTextListFormat::ListDecimal);
        format.setNumberPrefix(QStringLiteral("（"));
        format.setNumberSuffix(QStringLiteral("）"));
        break;
    case Chinese:
        format.setStyle(QTextListFormat::ListDecimal);
        format.setNumberSuffix(QStringLiteral("、"));
        break;
    case Decimal:
    // NoList still yields a plain decimal format, so every kind has a usable format.
    case NoList:
        format.setStyle(QTextListFormat::ListDecimal);
        format.setNumberSuffix(QStringLiteral("."));
        break;
    }
    // Chinese numbering is a property beside the decimal style, not a style of its own, so Qt's
    // own numbering still sees a decimal list.
    if (kind == Chinese || kind == ChineseParen)
        format.setProperty(TextMarks::ChineseNumbering, true);
    return format;
}

Kind kindOf(const QTextListFormat& format)
{
    switch (format.style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return Bullet;
    default:
        break;
    }
    // The bracketed kinds are told apart only by this prefix; kindOf never returns NoList.
    const bool paren = format.numberPrefix() == QStringLiteral("（");
    if (format.boolProperty(TextMarks::ChineseNumbering))
        return paren ? ChineseParen : Chinese;
    return paren ? DecimalParen : Decimal;
}

int levelOf(const QTextListFormat& format)
{
    return std::clamp(format.indent(), 1, MaxLevel);
}

QString chineseNumber(int n)
{
    static const QString Digits = QStringLiteral("零一二三四五六七八九");
    if (n <= 0 || n >= 10000)
        return QString::number(n);
    static const QString Units[] = {QString(), QStringLiteral("十"), QStringLiteral("百"),
                                    QStringLiteral("千")};
    QString out;
    // A run of zero digits is read out as a single zero, and only when a non-zero digit follows:
    // 105 gives 一百零五, while 1000 gives 一千 because the trailing zeros never meet a later digit.
    bool zero = false; // a zero digit waits to be read out before the next non-zero one
    for (int place = 3; place >= 0; --place) {
        // The divisor for place 3 is 1000; for place 0 it is 1.
        int divisor = 1;
        for (int i = 0; i < place; ++i)
            divisor *= 10;
        const int digit = n / divisor % 10;
        if (digit == 0) {
            zero = !out.isEmpty();
            continue;
        }
        if (zero)
            out += Digits[0];
        zero = false;
        // 十二, not 一十二, when the tens lead.
        if (!(digit == 1 && place == 1 && out.isEmpty()))
            out += Digits[digit];
        out += Units[place];
    }
    return out;
}

namespace {

QString numbered(const QTextListFormat& format, int number)
{
    QString body;
    if (format.boolProperty(TextMarks::ChineseNumbering)) {
        body = chineseNumber(number);
    } else {
        switch (format.style()) {
        case QTextListFormat::ListLowerAlpha:
        case QTextListFormat::ListUpperAlpha: {
            // a..z, aa..zz: as word processors count on past z.
            QString letters;
            // Bijective base 26: 26 gives z, 27 gives aa ((27-1)%26 = 0 → a, then (27-1)/26 = 1 →
            // a), and 28 gives ab.
            for (int n = number; n > 0; n = (n - 1) / 26)
                letters.prepend(QChar(u'a' + (n - 1) % 26));
            body = format.style() == QTextListFormat::ListUpperAlpha ? letters.toUpper() : letters;
            break;
        }
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman: {
            static const std::pair<int, const char*> Numerals[] = {
                {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                {5, "v"},    {4, "iv"},   {1, "i"}};
            int n = number;
            // Numbers outside 1 to 3999 have no numeral in this table and fall back to decimal
            // digits.
            if (n <= 0 || n >= 4000) {
                body = QString::number(number);
                break;
            }
            // Greedy: take each value as often as it fits, so 1994 gives m, cm, xc, iv.
            for (const auto& [value, text] : Numerals) {
                for (; n >= value; n -= value)
                    body += QLatin1String(text);
            }
            if (format.style() == QTextListFormat::ListUpperRoman)
                body = body.toUpper();
            break;
        }
        default:
            body = QString::number(number);
        }
    }
    // Lists read from HTML may leave the suffix out; they mean Qt's default one.
    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                             : QStringLiteral(".");
    return format.numberPrefix() + body + suffix;
}

QString bullet(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return QStringLiteral("○");
    case QTextListFormat::ListSquare:
        return QStringLiteral("■");
    default:
        return QStringLiteral("●");
    }
}

bool isBullet(const QTextListFormat& format)
{
    // A list with no style set is drawn as a bullet list.
    return kindOf(format) == Bullet || format.style() == QTextListFormat::ListStyleUndefined;
}

} // namespace

QString markerText(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return QString();
    const QTextListFormat format = list->format();
    if (isBullet(format))
        return bullet(format.style());
    // itemNumber counts from 0, so the first item shows 1.
    return numbered(format, list->itemNumber(block) + 1);
}

QString widestMarker(const QTextListFormat& format)
{
    if (isBullet(format))
        return bullet(format.style());
    if (format.boolProperty(TextMarks::ChineseNumbering))
        return format.numberPrefix() + QStringLiteral("十八") + format.numberSuffix();
    // Item 28 stands in as a likely-wide number for every other style, for example "28.", "ab" or
    // "xxviii".
    return numbered(format, 28);
}

} // namespace ListMarkers
