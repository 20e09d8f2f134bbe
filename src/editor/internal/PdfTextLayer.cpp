/*
 * Rewrites the ToUnicode text maps of a PDF so that glyphs a font shares between a rare code point
 * and a common one read as the common one. corrected() reads the single classic cross-reference
 * table (readXref), collects the objects named as /ToUnicode (textMapObjects), and for each
 * unfiltered stream parses the map (tokenize, readTextMap) and renames its glyphs through
 * readingsOf (correctedTextMap). The rewritten objects are spliced in, every table offset and the
 * startxref number are shifted, and the result is checked again. Any parse failure or failed check
 * returns the input unchanged. correctFile() writes the file back only when the bytes differ.
 */
#include "editor/internal/PdfTextLayer.h"

#include <QChar>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace PdfTextLayer {
namespace {

// The CJK Radicals Supplement characters that the Noto CJK SC faces draw with an ideograph's glyph,
// and that ideograph (taken from the other Noto CJK faces for the few SC draws on their own).
// Unicode gives no decomposition for these, unlike the Kangxi radicals.
constexpr std::pair<char16_t, char16_t> SupplementRadicals[] = {
    {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E85, 0x4EBB}, {0x2E89, 0x5202}, {0x2E8B, 0x353E},
    {0x2E8E, 0x5140}, {0x2E8F, 0x5C23}, {0x2E90, 0x5C22}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A},
    {0x2E94, 0x5F51}, {0x2E95, 0x5F50}, {0x2E96, 0x5FC4}, {0x2E98, 0x624C}, {0x2E99, 0x6535},
    {0x2E9B, 0x65E1}, {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD}, {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35},
    {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA6, 0x4E2C}, {0x2EA8, 0x72AD}, {0x2EAB, 0x7F52},
    {0x2EAD, 0x793B}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53}, {0x2EB2, 0x7F52},
    {0x2EB3, 0x34C1}, {0x2EB9, 0x8002}, {0x2EBA, 0x8080}, {0x2EBE, 0x8279}, {0x2EBF, 0xFA5E},
    {0x2EC0, 0xFA5D}, {0x2EC1, 0x864E}, {0x2EC2, 0x8864}, {0x2EC3, 0x8980}, {0x2EC4, 0x897F},
    {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66},
    {0x2ECC, 0x8FB6}, {0x2ECD, 0x8FB6}, {0x2ECE, 0x8FB6}, {0x2ED0, 0x9485}, {0x2ED1, 0x9577},
    {0x2ED2, 0x9578}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED6, 0x961D}, {0x2ED8, 0x9752},
    {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE}, {0x2EDD, 0x98DF},
    {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C},
    {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4},
    {0x2EEA, 0x9EFE}, {0x2EEB, 0x6589}, {0x2EEC, 0x9F50}, {0x2EED, 0x6B6F}, {0x2EEE, 0x9F7F},
    {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C}, {0x2EF2, 0x4E80}, {0x2EF3, 0x9F9F},
};

// Punctuation the CJK faces draw with one glyph, the form Chinese text is typed with second. Qt
// would name the ～ of "每日2～3次" U+301C, the ideographic space U+2003, 〈 (U+3008) U+2329.
constexpr std::pair<char16_t, char16_t> SharedPunctuation[] = {
    {0x02BB, 0x2018}, {0x2003, 0x3000}, {0x2012, 0x2013}, {0x2035, 0xFF40},
    {0x2215, 0xFF0F}, {0x2329, 0x3008}, {0x232A, 0x3009}, {0x301C, 0xFF5E},
};

// Ideographs the Noto CJK SC sans face draws with the glyph of a rare Extension A character: 胶
// of 胶囊 would otherwise read as 㬵.
constexpr std::pair<char16_t, char16_t> SharedIdeographs[] = {
    {0x3ADA, 0x66F6},
    {0x3B35, 0x80F6},
    {0x3B3A, 0x5E50},
    {0x3BA3, 0x69E9},
};

// Linear scan of a pair table. It returns 0 when the code point is absent, and no table entry maps
// to 0, so callers treat 0 as "not found".
char16_t lookUp(const auto& table, char32_t codePoint)
{
    for (const auto& [from, to] : table) {
        if (from == codePoint)
            return to;
    }
    return 0;
}

// --- reading the file

bool isWhite(char c)
{
    // The PDF whitespace set, which includes NUL.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Whitespace plus the PDF delimiter characters. A token ends at any of them.
bool isDelimiter(char c)
{
    return isWhite(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
           c == '{' || c == '}' || c == '/' || c == '%';
}

// Reads the few tokens object headers, the cross-reference table and the trailer are made of.
struct Cursor
{
    // Held by reference: a Cursor must not outlive the array it reads.
    const QByteArray& bytes;
    qsizetype at;

    void skipWhite()
    {
        while (at < bytes.size() && isWhite(bytes[at]))
            ++at;
    }
    // Reads an unsigned decimal of at most 12 digits. It fails when there is no digit or when the
    // digits run into a non-delimiter, as in "12a" or a 13-digit number. Leading whitespace stays
    // consumed even on failure. Example: on "  17 0 obj" it returns 17 and leaves `at` on the
    // space after it.
    std::optional<qint64> number()
    {
        skipWhite();
        const qsizetype start = at;
        qint64 value = 0;
        while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - start < 12)
            value = value * 10 + (bytes[at++] - '0');
        if (at == start || (at < bytes.size() && !isDelimiter(bytes[at])))
            return std::nullopt;
        return value;
    }
    // Matches `expected` only as a whole token: "obj" fails on "object". The end of the data
    // counts as a delimiter, and `at` moves past the word only on success.
    bool word(QByteArrayView expected)
    {
        skipWhite();
        if (!QByteArrayView(bytes).sliced(at).startsWith(expected))
            return false;
        const qsizetype end = at + expected.size();
        if (end < bytes.size() && !isDelimiter(bytes[end]))
            return false;
        at = end;
        return true;
    }
};

// One cross-reference table at the end of the file, as Qt writes it: no updates appended, no
// cross-reference streams, no encryption.
struct Xref
{
    // Offset of the first 20-byte entry. Entry n sits at entriesAt + n * 20, because the table
    // must start at object 0.
    qsizetype entriesAt = 0;
    QList<qint64> offsets; // -1 for a free entry
    QList<int> generations;
    // The byte span of the startxref number, which corrected() rewrites after shifting it.
    qsizetype startAt = 0; // the number after "startxref"
    qsizetype startEnd = 0;
};

// Each entry is exactly 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space, 'n'
// or 'f', and a two-byte line end.
constexpr qsizetype EntrySize = 20;

// Accepts only one table with one subsection starting at object 0, found through the last
// "startxref". A /Prev, /Encrypt or /XRefStm anywhere in the trailer text rejects the file. Any
// malformed part gives nullopt rather than a partial table.
std::optional<Xref> readXref(const QByteArray& pdf)
{
    if (!pdf.startsWith("%PDF-"))
        return std::nullopt;
    const qsizetype keyword = pdf.lastIndexOf("startxref");
    if (keyword < 0)
        return std::nullopt;
    Xref xref;
    // 9 is the length of "startxref".
    Cursor cursor{pdf, keyword + 9};
    cursor.skipWhite();
    xref.startAt = cursor.at;
    const auto tableAt = cursor.number();
    xref.startEnd = cursor.at;
    if (!tableAt || *tableAt >= keyword || !cursor.word("%%EOF"))
        return std::nullopt;
    cursor.at = *tableAt;
    if (!cursor.word("xref"))
        return std::nullopt;
    const auto first = cursor.number();
    const auto count = cursor.number();
    // `first` is an optional, so comparing it with 0 also rejects a missing number. The count is
    // capped at 8,000,000 entries.
    if (first != 0 || !count || *count < 1 || *count > 8000000)
        return std::nullopt;
    cursor.skipWhite();
    xref.entriesAt = cursor.at;
    // All entries must end before the startxref keyword: 3 entries need 60 bytes from entriesAt.
    if (xref.entriesAt + *count * EntrySize > keyword)
        return std::nullopt;
    auto digits = [](QByteArrayView text) {
        qint64 value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9')
                return qint64(-1);
            value = value * 10 + (c - '0');
        }
        return value;
    };
    for (qint64 i = 0; i < *count; ++i) {
        const QByteArrayView entry =
            QByteArrayView(pdf).sliced(xref.entriesAt + i * EntrySize, EntrySize);
        // The offset is bytes 0–9 and the generation bytes 11–15. digits() returns -1 for any
        // non-digit, which rejects the table.
        const qint64 offset = digits(entry.first(10));
        const qint64 generation = digits(entry.sliced(11, 5));
        const QByteArrayView end = entry.sliced(18);
        if (offset < 0 || generation < 0 || entry[10] != ' ' || entry[16] != ' ' ||
            (entry[17] != 'n' && entry[17] != 'f') ||
            (end != " \n" && end != " \r" && end != "\r\n"))
            return std::nullopt;
        // Free entries keep -1 as their offset, but their generation is still stored, so both
        // lists stay indexed by object number.
        xref.offsets.append(entry[17] == 'n' ? offset : -1);
        xref.generations.append(int(generation));
    }
    cursor.at = xref.entriesAt + *count * EntrySize;
    if (!cursor.word("trailer"))
        return std::nullopt;
    // The trailer is everything between the "trailer" keyword and "startxref".
    const QByteArrayView trailer = QByteArrayView(pdf).sliced(cursor.at, keyword - cursor.at);
    if (trailer.contains("/Prev") || trailer.contains("/Encrypt") || trailer.contains("/XRefStm"))
        return std::nullopt;
    return xref;
}

// Where object `number` starts, once its header has been checked; -1 when it is not there.
qsizetype objectAt(const QByteArray& pdf, const Xref& xref, qint64 number,
                   qsizetype* body = nullptr)
{
    // Object 0, numbers outside the table, free entries and offsets past the file all give -1. The
    // bytes at the offset must then read "number generation obj", and `body` is set just past
    // "obj".
    if (number <= 0 || number >= xref.offsets.size() || xref.offsets[number] < 0 ||
        xref.offsets[number] >= pdf.size())
        return -1;
    Cursor cursor{pdf, xref.offsets[number]};
    if (cursor.number() != number || cursor.number() != xref.generations[number] ||
        !cursor.word("obj"))
        return -1;
    if (body)
        *body = cursor.at;
    return xref.offsets[number];
}

// The dictionary part of an object: up to its stream or its end.
QByteArrayView headerOf(const QByteArray& pdf, qsizetype body)
{
    // Ends at whichever of "stream" and "endobj" comes first after `body`. It is empty when
    // neither is found.
    qsizetype end = pdf.indexOf("endobj", body);
    const qsizetype stream = pdf.indexOf("stream", body);
    if (stream >= 0 && (end < 0 || stream < end))
        end = stream;
    return end < 0 ? QByteArrayView() : QByteArrayView(pdf).sliced(body, end - body);
}

// The objects the fonts name as their text maps.
QSet<qint64> textMapObjects(const QByteArray& pdf, const Xref& xref)
{
    // Static, so the pattern is compiled once. Only the object number (group 1) is used; the
    // generation is matched but ignored.
    static const QRegularExpression reference(
        QStringLiteral("/ToUnicode\\s+(\\d+)\\s+(\\d+)\\s+R"));
    QSet<qint64> objects;
    // Scans the dictionary of every in-use object. The set merges fonts that share one map.
    // Latin-1 keeps one character per byte.
    for (qint64 n = 1; n < xref.offsets.size(); ++n) {
        qsizetype body = 0;
        if (objectAt(pdf, xref, n, &body) < 0)
            continue;
        const QString header = QString::fromLatin1(headerOf(pdf, body));
        for (auto it = reference.globalMatch(header); it.hasNext();)
            objects.insert(it.next().captured(1).toLongLong());
    }
    return objects;
}

// --- the text map (a ToUnicode CMap)

struct Token
{
    // Hex: a <...> string. Word: a name, number or keyword. Other: dictionary and array brackets,
    // braces and literal strings.
    enum Kind
    {
        Hex,
        Word,
        Other
    } kind;
    qsizetype at;
    qsizetype end;
    QByteArray text; // the digits of a hex string, a word as written
};

// Splits a CMap into tokens and skips whitespace and % comments. A hex string keeps only its
// digits and ignores whitespace inside it. A literal string is followed through nested parentheses
// and backslash escapes and keeps no text. Any non-hex digit or unterminated string fails the
// whole map.
std::optional<QList<Token>> tokenize(const QByteArray& cmap)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < cmap.size()) {
        const char c = cmap[i];
        const qsizetype start = i;
        if (isWhite(c)) {
            ++i;
        } else if (c == '%') {
            while (i < cmap.size() && cmap[i] != '\n' && cmap[i] != '\r')
                ++i;
        } else if (c == '<' && i + 1 < cmap.size() && cmap[i + 1] == '<') {
            i += 2;
            tokens.append({Token::Other, start, i, "<<"});
        } else if (c == '>' && i + 1 < cmap.size() && cmap[i + 1] == '>') {
            i += 2;
            tokens.append({Token::Other, start, i, ">>"});
        } else if (c == '<') {
            QByteArray digits;
            for (++i; i < cmap.size() && cmap[i] != '>'; ++i) {
                if (isWhite(cmap[i]))
                    continue;
                if (!std::isxdigit(static_cast<unsigned char>(cmap[i])))
                    return std::nullopt;
                digits += cmap[i];
            }
            if (i >= cmap.size())
                return std::nullopt;
            ++i;
            tokens.append({Token::Hex, start, i, digits});
        } else if (c == '(') {
            int depth = 0;
            for (; i < cmap.size(); ++i) {
                if (cmap[i] == '\\')
                    ++i;
                else if (cmap[i] == '(')
                    ++depth;
                else if (cmap[i] == ')' && --depth == 0)
                    break;
            }
            if (i >= cmap.size())
                return std::nullopt;
            ++i;
            tokens.append({Token::Other, start, i, {}});
        } else if (c == '[' || c == ']' || c == '{' || c == '}' || c == '>' || c == ')') {
            ++i;
            tokens.append({Token::Other, start, i, QByteArray(1, c)});
        } else {
            // A name keeps its slash; the slash alone is a delimiter.
            for (++i; i < cmap.size() && !isDelimiter(cmap[i]); ++i) {
            }
            tokens.append({Token::Word, start, i, cmap.sliced(start, i - start)});
        }
    }
    return tokens;
}

struct Code
{
    // Code length in bytes, then value. Ordering by length first makes a QMap of codes iterate one
    // length at a time, in ascending value, which is the order the map is rewritten in.
    int bytes;
    quint32 value;
    bool operator<(const Code& other) const
    {
        return bytes != other.bytes ? bytes < other.bytes : value < other.value;
    }
};

// One to four whole bytes, so the value fits in 32 bits: <0041> gives bytes 2, value 0x41.
std::optional<Code> codeOf(const Token& token)
{
    if (token.kind != Token::Hex || token.text.isEmpty() || token.text.size() % 2 != 0 ||
        token.text.size() > 8)
        return std::nullopt;
    return Code{int(token.text.size() / 2), token.text.toUInt(nullptr, 16)};
}

// The text is UTF-16BE, four hex digits per unit: <00410042> gives "AB". Odd lengths and an empty
// string are rejected.
std::optional<QString> textOf(const Token& token)
{
    if (token.kind != Token::Hex || token.text.isEmpty() || token.text.size() % 4 != 0)
        return std::nullopt;
    QString text;
    for (qsizetype i = 0; i < token.text.size(); i += 4)
        text += QChar(char16_t(token.text.sliced(i, 4).toUShort(nullptr, 16)));
    return text;
}

// The glyph-to-text entries of a text map and where in it they are written.
struct TextMap
{
    // Keyed by code. insert() replaces, so a later entry for the same code wins.
    QMap<Code, QString> entries;
    // blocksAt is where the first block's count starts, and blocksEnd where the last end keyword
    // stops. The bytes between them are what gets rewritten.
    qsizetype blocksAt = 0;
    qsizetype blocksEnd = 0;
};

std::optional<TextMap> readTextMap(const QByteArray& cmap)
{
    const auto tokens = tokenize(cmap);
    if (!tokens)
        return std::nullopt;
    const QList<Token>& t = *tokens;
    auto isBegin = [&](qsizetype i) {
        return i < t.size() && t[i].kind == Token::Word &&
               (t[i].text == "beginbfchar" || t[i].text == "beginbfrange");
    };
    qsizetype i = 0;
    while (i < t.size() && !isBegin(i))
        ++i;
    // The first begin keyword must have a token before it, which is read as its count.
    if (i == t.size() || i == 0)
        return std::nullopt;
    TextMap map;
    map.blocksAt = t[i - 1].at;
    // Caps the entries a map may expand to, so ranges cannot grow the map without bound.
    constexpr qsizetype MostEntries = 1 << 20;
    // One run of counted blocks: "n beginbfchar ... endbfchar n beginbfrange ... endbfrange".
    while (isBegin(i)) {
        bool counted = false;
        t[i - 1].text.toInt(&counted);
        if (t[i - 1].kind != Token::Word || !counted)
            return std::nullopt;
        const bool ranges = t[i].text == "beginbfrange";
        const QByteArray end = ranges ? "endbfrange" : "endbfchar";
        for (++i; i < t.size() && !(t[i].kind == Token::Word && t[i].text == end);) {
            if (!ranges) {
                if (i + 1 >= t.size())
                    return std::nullopt;
                const auto code = codeOf(t[i]);
                const auto text = textOf(t[i + 1]);
                if (!code || !text)
                    return std::nullopt;
                map.entries.insert(*code, *text);
                i += 2;
                continue;
            }
            if (i + 2 >= t.size())
                return std::nullopt;
            const auto low = codeOf(t[i]);
            const auto high = codeOf(t[i + 1]);
            // A range needs two codes of equal length in ascending order, spanning at most 65,536
            // codes, and must not push the map past MostEntries.
            if (!low || !high || low->bytes != high->bytes || high->value < low->value ||
                high->value - low->value > 0xFFFF ||
                map.entries.size() + (high->value - low->value) > MostEntries)
                return std::nullopt;
            const quint32 count = high->value - low->value + 1;
            // The hex form increments only the last UTF-16 unit: <0010> <0012> <0041> gives 0x10 →
            // "A", 0x11 → "B", 0x12 → "C". The check keeps that unit below 0x10000.
            if (t[i + 2].kind == Token::Hex) {
                const auto text = textOf(t[i + 2]);
                if (!text || text->back().unicode() + count - 1 > 0xFFFF)
                    return std::nullopt;
                for (quint32 k = 0; k < count; ++k) {
                    QString each = *text;
                    each.back() = QChar(char16_t(text->back().unicode() + k));
                    map.entries.insert(Code{low->bytes, low->value + k}, each);
                }
                i += 3;
            } else if (t[i + 2].kind == Token::Other && t[i + 2].text == "[") {
                i += 3;
                quint32 k = 0;
                for (; i < t.size() && t[i].kind == Token::Hex; ++i, ++k) {
                    const auto text = textOf(t[i]);
                    if (!text || k >= count)
                        return std::nullopt;
                    map.entries.insert(Code{low->bytes, low->value + k}, *text);
                }
                if (k != count || i >= t.size() || t[i].text != "]")
                    return std::nullopt;
                ++i;
            } else {
                return std::nullopt;
            }
        }
        if (i >= t.size())
            return std::nullopt;
        map.blocksEnd = t[i].end;
        // This lands on the next block's begin keyword when another block follows. Otherwise the
        // loop ends two tokens past the end keyword.
        i += 2; // past the end and the next block's count
    }
    // Entries written anywhere else would be lost when the blocks are written anew.
    for (i -= 1; i < t.size(); ++i) {
        if (isBegin(i))
            return std::nullopt;
    }
    return map;
}

// A single BMP unit that is not a surrogate, or a valid surrogate pair. Multi-character text such
// as a ligature gives nullopt and is left alone.
std::optional<char32_t> singleCodePoint(const QString& text)
{
    if (text.size() == 1 && !text[0].isSurrogate())
        return text[0].unicode();
    if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return std::nullopt;
}

// Renames the glyphs; the whole map is written anew as plain entries. Nothing when no glyph
// needs another name.
std::optional<QByteArray> correctedTextMap(const QByteArray& cmap)
{
    auto map = readTextMap(cmap);
    if (!map)
        return std::nullopt;
    // Every single code point the map already reads. A glyph is renamed only to a reading no glyph
    // has claimed, and the first free reading in readingsOf's order wins. Entries are visited in
    // code order, so lower codes claim first: if 户 is already taken, ⼾ becomes 戶.
    QSet<char32_t> taken;
    for (const QString& text : std::as_const(map->entries)) {
        if (const auto c = singleCodePoint(text))
            taken.insert(*c);
    }
    bool changed = false;
    for (QString& text : map->entries) {
        const auto c = singleCodePoint(text);
        if (!c)
            continue;
        for (const char32_t reading : readingsOf(*c)) {
            if (taken.contains(reading))
                continue;
            taken.insert(reading);
            text = QString::fromUcs4(&reading, 1);
            changed = true;
            break;
        }
    }
    if (!changed)
        return std::nullopt;

    // Every entry, including ranges, is written as a bfchar line, in chunks of 100: 250 entries
    // give blocks of 100, 100 and 50. A code is padded to two digits per byte, so a 2-byte 0x41 is
    // <0041>, and each text unit to four digits.
    QByteArray blocks;
    constexpr int PerBlock = 100; // the most a CMap block may hold
    int left = int(map->entries.size());
    for (auto it = map->entries.cbegin(); it != map->entries.cend();) {
        const int n = std::min(left, PerBlock);
        blocks += QByteArray::number(n) + " beginbfchar\n";
        for (int k = 0; k < n; ++k, ++it) {
            blocks += '<' +
                      QByteArray::number(it.key().value, 16)
                          .toUpper()
                          .rightJustified(it.key().bytes * 2, '0') +
                      "> <";
            for (const QChar unit : it.value())
                blocks += QByteArray::number(unit.unicode(), 16).toUpper().rightJustified(4, '0');
            blocks += ">\n";
        }
        blocks += "endbfchar";
        left -= n;
        if (left > 0)
            blocks += '\n';
    }
    // The bytes before the first count and after the last end keyword are kept as they were.
    return cmap.first(map->blocksAt) + blocks + cmap.sliced(map->blocksEnd);
}

// --- writing the file

struct Replacement
{
    // The half-open byte range [from, to) of the original file that `bytes` takes the place of.
    qsizetype from;
    qsizetype to;
    QByteArray bytes;
};

// The text map object written anew, from its header to the end of its stream data; nothing when
// it needs no change or is not a plain stream.
std::optional<Replacement> correctedTextMapObject(const QByteArray& pdf, const Xref& xref,
                                                  qint64 number)
{
    // Only a body of the form "<< ... >> stream" is accepted, with no /Filter, so the stream data
    // is the raw CMap. The replacement covers the object from its header to the end of its data,
    // so "endstream" and "endobj" stay as they were.
    qsizetype body = 0;
    const qsizetype start = objectAt(pdf, xref, number, &body);
    if (start < 0)
        return std::nullopt;
    const qsizetype dictionaryAt = pdf.indexOf("<<", body);
    const qsizetype streamAt = pdf.indexOf("stream", body);
    if (dictionaryAt < 0 || streamAt < dictionaryAt ||
        !QByteArrayView(pdf).sliced(body, dictionaryAt - body).trimmed().isEmpty())
        return std::nullopt;
    const QByteArray dictionary = pdf.sliced(dictionaryAt, streamAt - dictionaryAt);
    if (!dictionary.trimmed().endsWith(">>") || dictionary.contains("/Filter") ||
        dictionary.contains("endobj"))
        return std::nullopt;
    // Matches "/Length 123" or an indirect "/Length 9 0 R". The lookahead makes the number end at
    // whitespace, '/' or '>'.
    static const QRegularExpression lengthEntry(
        QStringLiteral("/Length\\s+(\\d+)(?:\\s+(\\d+)\\s+R)?(?=[\\s/>])"));
    const auto match = lengthEntry.match(QString::fromLatin1(dictionary));
    if (!match.hasMatch())
        return std::nullopt;
    // For an indirect length this is the object number. That object must hold just a number
    // followed by endobj, and is itself left unchanged.
    qint64 length = match.captured(1).toLongLong();
    if (match.hasCaptured(2)) {
        qsizetype lengthBody = 0;
        if (objectAt(pdf, xref, length, &lengthBody) < 0)
            return std::nullopt;
        Cursor cursor{pdf, lengthBody};
        const auto value = cursor.number();
        if (!value || !cursor.word("endobj"))
            return std::nullopt;
        length = *value;
    }
    // 6 is the length of "stream". The data starts after CRLF or LF, and any other line end is
    // rejected.
    qsizetype dataAt = streamAt + 6;
    if (QByteArrayView(pdf).sliced(dataAt).startsWith("\r\n"))
        dataAt += 2;
    else if (dataAt < pdf.size() && pdf[dataAt] == '\n')
        dataAt += 1;
    else
        return std::nullopt;
    if (length < 0 || length > pdf.size() - dataAt)
        return std::nullopt;
    const qsizetype dataEnd = dataAt + length;
    // The stated length must end right before "endstream", or the stream is not touched.
    Cursor after{pdf, dataEnd};
    if (!after.word("endstream"))
        return std::nullopt;

    const auto cmap = correctedTextMap(pdf.sliced(dataAt, length));
    if (!cmap)
        return std::nullopt;
    QByteArray newDictionary = dictionary;
    // The match offsets apply to the byte array unchanged because Latin-1 maps one byte to one
    // character. An indirect length becomes a direct number.
    newDictionary.replace(match.capturedStart(), match.capturedLength(),
                          "/Length " + QByteArray::number(cmap->size()));
    return Replacement{start, dataEnd,
                       pdf.sliced(start, dictionaryAt - start) + newDictionary +
                           pdf.sliced(streamAt, dataAt - streamAt) + *cmap};
}

// Re-reads the table and checks that every in-use entry still points at the header of its own
// object.
bool objectsAreWhereTheTableSays(const QByteArray& pdf)
{
    const auto xref = readXref(pdf);
    if (!xref)
        return false;
    for (qint64 n = 1; n < xref->offsets.size(); ++n) {
        if (xref->offsets[n] >= 0 && objectAt(pdf, *xref, n) < 0)
            return false;
    }
    return true;
}

} // namespace

// Returns the candidate readings for a glyph the text map reads as `codePoint`, best first. It is
// empty when the glyph needs no other name. The Kangxi radicals (U+2F00–U+2FD5) take the single
// ideograph of their Unicode decomposition, and the tables are searched after that.
QList<char32_t> readingsOf(char32_t codePoint)
{
    // Fonts draw the controls with the space's glyph; no control is ever drawn as text.
    if ((codePoint >= 0x01 && codePoint < 0x20) || (codePoint >= 0x7F && codePoint < 0xA0))
        return {U' '};
    if (codePoint >= 0x2F00 && codePoint <= 0x2FD5) {
        // The SC faces draw ⼾ as 户, the TC and JP faces as 戶 and 戸.
        if (codePoint == 0x2F3E)
            return {0x6237, 0x6236, 0x6238};
        // Without a one-character decomposition the radical gets no reading.
        const QString ideograph = QChar::decomposition(codePoint);
        if (ideograph.size() == 1)
            return {ideograph[0].unicode()};
        return {};
    }
    if (const char16_t ideograph = lookUp(SupplementRadicals, codePoint))
        return {ideograph};
    if (const char16_t ideograph = lookUp(SharedIdeographs, codePoint))
        return {ideograph};
    if (const char16_t punctuation = lookUp(SharedPunctuation, codePoint))
        return {punctuation};
    return {};
}

QByteArray corrected(const QByteArray& pdf)
{
    const auto xref = readXref(pdf);
    if (!xref)
        return pdf;
    QList<Replacement> replacements;
    // Maps that fail any check give no replacement and keep their original bytes.
    for (const qint64 n : textMapObjects(pdf, *xref)) {
        if (auto replacement = correctedTextMapObject(pdf, *xref, n))
            replacements.append(std::move(*replacement));
    }
    if (replacements.isEmpty())
        return pdf;
    // Sorted by start so the splice below walks the file forward.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.from < b.from; });

    // A replaced stretch must hold its own object and nothing else the table points at.
    QList<qint64> starts;
    for (const qint64 offset : xref->offsets) {
        if (offset >= 0)
            starts.append(offset);
    }
    starts.append(xref->entriesAt);
    for (const Replacement& r : replacements) {
        for (const qint64 s : starts) {
            if (s > r.from && s < r.to)
                return pdf;
        }
    }
    // Adds the size change of every replacement that starts before `offset`. Example: a stretch
    // 100..300 replaced by 250 bytes moves offset 500 to 550.
    auto moved = [&](qint64 offset) {
        qint64 shift = 0;
        for (const Replacement& r : replacements) {
            if (r.from < offset)
                shift += r.bytes.size() - (r.to - r.from);
        }
        return offset + shift;
    };

    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype copied = 0;
    for (const Replacement& r : replacements) {
        out += QByteArrayView(pdf).sliced(copied, r.from - copied);
        out += r.bytes;
        copied = r.to;
    }
    out += QByteArrayView(pdf).sliced(copied);

    // Each offset is overwritten with 10 zero-padded digits in place of 10, so no other byte
    // moves. An offset that needs 11 digits returns the original file.
    const qsizetype entriesAt = moved(xref->entriesAt);
    for (qsizetype n = 0; n < xref->offsets.size(); ++n) {
        if (xref->offsets[n] < 0)
            continue;
        const qint64 offset = moved(xref->offsets[n]);
        if (offset > 9999999999)
            return pdf;
        out.replace(entriesAt + n * EntrySize, 10,
                    QByteArray::number(offset).rightJustified(10, '0'));
    }
    // The startxref number may change length, but only "%%EOF" follows it, so it is rewritten
    // last.
    const qsizetype startAt = moved(xref->startAt);
    const qsizetype startLength = xref->startEnd - xref->startAt;
    out.replace(startAt, startLength,
                QByteArray::number(moved(pdf.sliced(xref->startAt, startLength).toLongLong())));
    // The new file must pass the same table check, or the original is kept.
    return objectsAreWhereTheTableSays(out) ? out : pdf;
}

// Returns true without writing when nothing changed, including when the file is not a PDF this
// code can rewrite. It returns false when reading or writing fails. QSaveFile replaces the file
// only on a successful commit().
bool correctFile(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = in.readAll();
    in.close();
    const QByteArray fixed = corrected(pdf);
    if (fixed == pdf)
        return true;
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(fixed) == fixed.size() && out.commit();
}

} // namespace PdfTextLayer
