#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// Date-times cross every boundary of the program as canonical text "yyyy-MM-dd HH:mm:ss" (dates
// "yyyy-MM-dd"), the time part always present, midnight included.
namespace DateTimeText {

inline const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
inline const QString DateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString TimeFormat = QStringLiteral("HH:mm:ss");
// The long date as documents print it, e.g. "2026年12月 12日".
inline const QString LongDateFormat = QStringLiteral("yyyy'年'M'月 'd'日'");

QString format(const QDateTime& dt);
QString formatDate(const QDate& d);
QString longDate(const QDate& d);

// The workstation clock as canonical text.
QString now();

// Turns whatever a driver returns for a date or date-time column (QDateTime, QDate, or text in a
// handful of common shapes) into canonical date-time text. Empty or unreadable input gives empty
// text.
QString canonical(const QVariant& value);

// Parses canonical text (or a date alone, read as midnight). Invalid on anything else.
QDateTime parse(const QString& text);

// The date-time as seconds on a count without time zones (the text read as wall time), for
// comparing and subtracting many date-times; nullopt for text parse() does not read.
std::optional<qint64> wallSeconds(const QString& text);

// The date part of a date-time as "yyyy-MM-dd"; empty input gives empty text.
QString datePart(const QVariant& value);

} // namespace DateTimeText
