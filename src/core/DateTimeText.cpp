/*
 * Converts between the program's canonical date-time text and Qt date types. parse() tries a
 * fixed-position reader first, then a list of date-time formats, then date-only formats read as
 * midnight. wallSeconds() and canonical() call the fixed-position reader themselves, so canonical
 * text never goes through the format lists. Unreadable input gives an invalid value, nullopt or
 * empty text, never an error.
 */
#include "core/DateTimeText.h"

namespace DateTimeText {

QString format(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(DateTimeFormat) : QString();
}

QString formatDate(const QDate& d)
{
    return d.isValid() ? d.toString(DateFormat) : QString();
}

QString longDate(const QDate& d)
{
    return d.isValid() ? d.toString(LongDateFormat) : QString();
}

QString now()
{
    return QDateTime::currentDateTime().toString(DateTimeFormat);
}

namespace {

// The canonical form read directly, without the time zone: lists of thousands of rows carry
// their times in it, and the general readers below (and local time) cost many times more.
bool readCanonical(const QString& t, QDate* date, QTime* time)
{
    // Only a 19-character text with separators at 4, 7, 10, 13 and 16 qualifies; anything else
    // goes to the slower readers.
    if (t.size() != 19 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-') ||
        t[10] != QLatin1Char(' ') || t[13] != QLatin1Char(':') || t[16] != QLatin1Char(':'))
        return false;
    bool ok = true;
    const auto number = [&](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const QChar c = t[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                ok = false;
            // A non-digit only clears ok; the loop still finishes, and the final ok check discards
            // the resulting number.
            n = n * 10 + (c.unicode() - '0');
        }
        return n;
    };
    *date = QDate(number(0, 4), number(5, 2), number(8, 2));
    *time = QTime(number(11, 2), number(14, 2), number(17, 2));
    // The validity checks also reject digit-only fields that are out of range, such as month 13 or
    // hour 25.
    return ok && date->isValid() && time->isValid();
}

} // namespace

QDateTime parse(const QString& raw)
{
    QDate date;
    QTime time;
    if (readCanonical(raw, &date, &time))
        return QDateTime(date, time);
    // Trimming happens only here, so canonical text with surrounding spaces takes the slow path
    // but is still read.
    const QString text = raw.trimmed();
    static const QString formats[] = {
        QStringLiteral("yyyy-MM-dd HH:mm:ss"),     QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
        QStringLiteral("yyyy-MM-dd HH:mm"),        QStringLiteral("yyyy/MM/dd HH:mm:ss"),
        QStringLiteral("yyyy-M-d H:mm:ss"),        QStringLiteral("yyyy/M/d H:mm:ss"),
    };
    for (const QString& f : formats) {
        QDateTime dt = QDateTime::fromString(text, f);
        if (dt.isValid())
            return dt;
    }
    // Date-only text is tried only after every date-time format has failed, and it gives midnight.
    for (const QString& f : {DateFormat, QStringLiteral("yyyy/MM/dd"), QStringLiteral("yyyy-M-d"),
                             QStringLiteral("yyyy/M/d")}) {
        QDate d = QDate::fromString(text, f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

std::optional<qint64> wallSeconds(const QString& text)
{
    QDate date;
    QTime time;
    if (!readCanonical(text, &date, &time)) {
        const QDateTime dt = parse(text);
        if (!dt.isValid())
            return std::nullopt;
        date = dt.date();
        time = dt.time();
    }
    // Julian day times 86400 plus the whole seconds of the day, with milliseconds dropped; for
    // example, 23:59:59 and midnight of the next day differ by 1.
    return date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
}

QString canonical(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return format(value.toDateTime());
    case QMetaType::QDate:
        // A bare date becomes midnight, so the time part is always present.
        return format(QDateTime(value.toDate(), QTime(0, 0)));
    default: {
        const QString text = value.toString();
        QDate date;
        QTime time;
        // Text that is already canonical is returned unchanged, without a round trip through
        // QDateTime.
        if (readCanonical(text, &date, &time))
            return text;
        return format(parse(text));
    }
    }
}

QString datePart(const QVariant& value)
{
    // The first 10 characters of canonical text are the date; empty text stays empty.
    return canonical(value).left(10);
}

} // namespace DateTimeText
