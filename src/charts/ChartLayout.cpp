/*
 * Turns chart values into bitmap rows and event times into Chinese number words. Values are taken
 * to whole hundredths, scaled with integer arithmetic and rounded half to even, so a value exactly
 * between two pixels lands on the even one. The time helpers fall back to the raw digits for any
 * field that is not a valid hour or minute.
 */
#include "charts/ChartLayout.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace ChartLayout {

namespace {

qint64 hundredths(double v)
{
    // llround turns a stored 37.29999… into 3730, the hundredths as typed.
    return std::llround(v * 100.0);
}

const QStringList& digitWords()
{
    static const QStringList words = {
        QStringLiteral("零"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
        QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"),
        QStringLiteral("八"), QStringLiteral("九")};
    return words;
}

// 1 to 59 as words: 十, 十一, 二十, 二十一 ...
QString numberWords(int n)
{
    const int tens = n / 10;
    const int units = n % 10;
    QString out;
    if (tens > 0)
        out = (tens > 1 ? digitWords()[tens] : QString()) + QStringLiteral("十");
    if (units > 0)
        out += digitWords()[units];
    return out;
}

bool twoDigits(const QString& s, int* value)
{
    // isDigit also accepts non-ASCII digits, all of which lie above '9', so the extra checks keep
    // to 0 to 9.
    if (s.size() != 2 || !s[0].isDigit() || !s[1].isDigit() || s[0].unicode() > '9' ||
        s[1].unicode() > '9')
        return false;
    *value = (s[0].unicode() - '0') * 10 + (s[1].unicode() - '0');
    return true;
}

QString hourWords(const QString& hour)
{
    int h = 0;
    if (!twoDigits(hour, &h) || h > 24)
        return hour;
    return h == 0 ? digitWords()[0] : numberWords(h);
}

QString minuteWords(const QString& minutes)
{
    int m = 0;
    if (!twoDigits(minutes, &m) || m > 59)
        return minutes;
    if (m == 0)
        return digitWords()[0];
    if (m < 10)
        return digitWords()[0] + digitWords()[m];
    return numberWords(m);
}

} // namespace

qint64 roundHalfEven(qint64 num, qint64 den)
{
    // Division truncates toward zero, and the adjustment below turns that into floor for a
    // negative num: -7 / 2 gives q = -4, r = 1, and the even -4 is kept.
    qint64 q = num / den;
    qint64 r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    // A remainder of exactly half rounds only an odd q: 5 / 2 stays 2, while 7 / 2 becomes 4.
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return q;
}

// For 37.3 ℃, 65 × 430 / 100 = 279.5, which rounds to the even 280, so y = 723 − 280 = 443.
int temperatureY(double celsius)
{
    // 65 pixels per degree; in hundredths of a degree that is 65 / 100 pixel.
    return int(723 - roundHalfEven(65 * (hundredths(celsius) - 3300), 100));
}

int pulseY(double perMinute)
{
    return int(723 - roundHalfEven(325 * hundredths(perMinute), 10000));
}

int weekCount(int tagMax)
{
    return int(std::max<qint64>(1, roundHalfEven(2 * qint64(tagMax) + 42, 84)));
}

QString eventTimeWords(const QString& eventTime)
{
    QString t = eventTime.trimmed();
    t.replace(QLatin1Char(':'), QLatin1Char('.'));
    return hourWords(t.mid(0, 2)) + QStringLiteral("时") + minuteWords(t.mid(3, 2)) +
           QStringLiteral("分");
}

} // namespace ChartLayout
