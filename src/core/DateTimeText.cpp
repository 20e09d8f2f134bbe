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

QDateTime parse(const QString& raw)
{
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
    for (const QString& f : {DateFormat, QStringLiteral("yyyy/MM/dd"), QStringLiteral("yyyy-M-d"),
                             QStringLiteral("yyyy/M/d")}) {
        QDate d = QDate::fromString(text, f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

QString canonical(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return format(value.toDateTime());
    case QMetaType::QDate:
        return format(QDateTime(value.toDate(), QTime(0, 0)));
    default:
        return format(parse(value.toString()));
    }
}

QString datePart(const QVariant& value)
{
    return canonical(value).left(10);
}

} // namespace DateTimeText
