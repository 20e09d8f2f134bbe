/*
 * Turns a text into GB18030 bytes and chains them into upper-case hexadecimal pairs, and reverses
 * the chain. ScrambleText writes a random start value, then for each byte adds the byte to the
 * previous output value modulo 255 and XORs the sum with the next key byte. UnscrambleText XORs
 * each pair with the same key byte and subtracts the previous pair. Both sides start a fresh
 * KeyCycle from the same key, so the key bytes fall on the same positions.
 */
#include "data/TextScrambler.h"

#include "core/ScramblerKeys.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Through ICU: Qt's own converters know only the Unicode forms and Latin-1.
const char* const Encoding = "GB18030";

QByteArray bytesOf(const QString& text)
{
    QStringEncoder encode(Encoding);
    return encode(text);
}

QByteArray keyBytes(const QString& key)
{
    return bytesOf(key.isEmpty() ? ScramblerKeys::defaultKey() : key);
}

// Key positions count from 1 and start again after the last byte.
class KeyCycle
{
public:
    explicit KeyCycle(QByteArray key) : m_key(std::move(key)) {}

    // With an empty key every step gives 0, so the XOR leaves the sums unchanged. For a three-byte
    // key the positions run 1, 2, 3, 1, 2, ...
    int next()
    {
        if (m_key.isEmpty())
            return 0;
        m_at = m_at < m_key.size() ? m_at + 1 : 1;
        return static_cast<unsigned char>(m_key[m_at - 1]);
    }

private:
    QByteArray m_key;
    qsizetype m_at = 0;
};

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString ScrambleText(const QString& text, const QString& key)
{
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = bytesOf(text);
    KeyCycle cycle(keyBytes(key));
    // There is one pair for the start value and one pair per byte, so every uninitialized
    // character gets written.
    QString out(2 + 2 * bytes.size(), Qt::Uninitialized);
    QChar* at = out.data();
    const auto put = [&at](int v) {
        *at++ = QLatin1Char(digits[v >> 4]);
        *at++ = QLatin1Char(digits[v & 15]);
    };
    int v = static_cast<int>(QRandomGenerator::global()->bounded(256));
    put(v);
    for (const char byte : bytes) {
        // For example, start 16, byte 65 and key byte 32 give (16 + 65) % 255 = 81, then 81 ^ 32 =
        // 113, written "71". The XORed value is carried forward, and the decoder uses it as its
        // previous value.
        v = (v + static_cast<unsigned char>(byte)) % 255;
        v ^= cycle.next();
        put(v);
    }
    return out;
}

std::optional<QString> UnscrambleText(const QString& scrambled, const QString& key)
{
    const qsizetype length = scrambled.size();
    if (length < 4 || length % 2 != 0)
        return std::nullopt;
    QByteArray pairs(length / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; i += 2) {
        const int high = hexDigit(scrambled[i]);
        const int low = hexDigit(scrambled[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        pairs[i / 2] = static_cast<char>(high * 16 + low);
    }
    KeyCycle cycle(keyBytes(key));
    QByteArray bytes(pairs.size() - 1, Qt::Uninitialized);
    int previous = static_cast<unsigned char>(pairs[0]);
    for (qsizetype i = 1; i < pairs.size(); ++i) {
        const int pair = static_cast<unsigned char>(pairs[i]);
        const int sum = pair ^ cycle.next();
        // Continuing the example, previous 16 and pair 113 give sum 113 ^ 32 = 81 and byte 81 - 16
        // = 65. When the sum is not above previous, 255 is added back.
        int byte = previous < sum ? sum - previous : sum - previous + 255;
        // Sums are taken modulo 255, so a 0 byte comes back as 255. GB18030 never uses the byte
        // 255, so it can only have been a 0 (a NUL character).
        if (byte == 255)
            byte = 0;
        bytes[i - 1] = static_cast<char>(byte);
        previous = pair;
    }
    QStringDecoder decode(Encoding);
    return QString(decode(bytes));
}
