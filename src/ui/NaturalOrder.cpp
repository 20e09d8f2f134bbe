/*
 * Implements compareNaturally as a chain of tests. Empty values come first; then two dates or
 * date-times compare in time; then two numbers or numeric texts compare by value; anything else
 * goes to Chinese-locale collation with numeric mode. A plain string comparison breaks collation
 * ties. Each test applies only when both sides qualify, otherwise the next one decides.
 */
#include "ui/NaturalOrder.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <optional>

namespace {

bool isEmptyValue(const QVariant& v)
{
    // A null variant, or a string of nothing but whitespace.
    if (v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

bool isNumericType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    // Bool counts as a number: true is 1 and false is 0.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Text columns of the old tables often hold numbers ("编号", "级别"); comparing them as text would
// put "10" before "9".
std::optional<double> asNumber(const QVariant& v)
{
    if (isNumericType(v.typeId()))
        return v.toDouble();
    // Only strings and byte arrays are parsed as text; any other type goes to collation.
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    bool ok = false;
    // Trimmed first: " 12 " parses as 12, while "12a" fails and is collated as text.
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<QDateTime> asDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        // A date counts as the start of its day, so it can be compared with a date-time.
        return v.toDate().startOfDay();
    default:
        return std::nullopt;
    }
}

const QCollator& chineseCollator()
{
    // Built once on first use and then shared by every call.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int compareNaturally(const QVariant& left, const QVariant& right)
{
    const bool leftEmpty = isEmptyValue(left);
    const bool rightEmpty = isEmptyValue(right);
    if (leftEmpty || rightEmpty)
        return int(rightEmpty) - int(leftEmpty);

    // Both sides must be dates or date-times; one date and one number fall through to the next
    // test.
    if (const auto a = asDateTime(left), b = asDateTime(right); a && b)
        return threeWay(*a, *b);
    if (const auto a = asNumber(left), b = asNumber(right); a && b)
        return threeWay(*a, *b);

    const QString a = left.toString();
    const QString b = right.toString();
    const int byCollation = chineseCollator().compare(a, b);
    // Keeps the order total for texts the collation calls equal.
    return byCollation != 0 ? byCollation : threeWay(a, b);
}
