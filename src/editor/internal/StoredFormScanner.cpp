/*
 * Turns a stored document into the StartElement and EndElement stream and attributes the document
 * reader consumes, accepting only the narrow markup the writer emits and throwing Unfamiliar on
 * anything else. readNext moves one pointer, m_at, through m_source. It calls readName and
 * readAttributes for each start tag and pushes the name on m_open; end tags and self-closing tags
 * pop it again. Once a start element is current, readElementText may stand in for readNext and
 * consumes input through the matching end tag. Names, values and text are views into m_source,
 * except values or text holding references, which are decoded into new strings.
 */
#include "editor/internal/StoredFormScanner.h"

#include <algorithm>

namespace {

// Checked in readAttributes before each new entry, so one element can carry no more than 64
// attributes.
constexpr size_t MaxAttributes = 64;

bool isSpace(char16_t c)
{
    // Only the four XML whitespace characters; any other space character is not skipped.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isNameStart(char16_t c)
{
    // ASCII letters and underscore only, and the colon is in neither set, so a prefixed name such
    // as x:y stops at the colon and the next check after readName throws.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isNameChar(char16_t c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// Characters XML 1.0 may carry, less the non-characters, which the writer escapes and which are
// not worth finding out how every reader treats.
bool isAllowedCodePoint(char32_t c)
{
    // Below 0x20, only tab, line feed and carriage return pass.
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    // A surrogate only reaches here alone; pairs are joined to one code point before the check, so
    // a lone surrogate fails.
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if (c >= 0xFDD0 && c <= 0xFDEF)
        return false;
    // The mask catches the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE, so
    // U+1FFFF fails like U+FFFF. Values above 0x10FFFF, which a numeric reference can produce,
    // fail too.
    return (c & 0xFFFE) != 0xFFFE && c <= 0x10FFFF;
}

// The elements the document writer produces. Any other element is left to the general reader, so
// that an element added to the stored form is read correctly before it is read quickly.
bool isKnownElement(QStringView name)
{
    static const QLatin1String known[] = {
        QLatin1String("r"),       QLatin1String("p"),         QLatin1String("cell"),
        QLatin1String("table"),   QLatin1String("c"),         QLatin1String("b"),
        QLatin1String("t"),       QLatin1String("a"),         QLatin1String("img"),
        QLatin1String("o"),       QLatin1String("sheet"),     QLatin1String("page"),
        QLatin1String("header"),  QLatin1String("footer"),    QLatin1String("objects"),
        QLatin1String("authors"), QLatin1String("revisions"), QLatin1String("formats"),
        QLatin1String("images"),  QLatin1String("sheets"),    QLatin1String("larkwell-document"),
        QLatin1String("l"),
    };
    // The name is compared with each entry in turn; readNext calls this before reading attributes,
    // so an unlisted element throws with no further parsing.
    return std::any_of(std::begin(known), std::end(known),
                       [name](QLatin1String k) { return name == k; });
}

} // namespace

QStringView StoredFormScanner::Attributes::value(QLatin1String name) const
{
    // At most one entry can match, because readAttributes rejects a repeated name.
    for (const Entry& e : m_entries) {
        if (e.name == name)
            return e.value;
    }
    // A default view is null, which is how hasAttribute tells absent from empty: value="" yields a
    // zero-length view into m_source, not a null one.
    return {};
}

StoredFormScanner::Attributes::operator QXmlStreamAttributes() const
{
    // Names and values are copied into QStrings in the order read, so the list stays valid after
    // the scanner moves to the next element.
    QXmlStreamAttributes list;
    for (const Entry& e : m_entries)
        list.append(e.name.toString(), e.value.toString());
    return list;
}

// m_at and m_end are taken from the scanner's own m_source, which it never changes, so the views
// it hands out last as long as the scanner.
StoredFormScanner::StoredFormScanner(const QString& text)
    : m_source(text), m_at(m_source.constData()), m_end(m_at + m_source.size())
{}

void StoredFormScanner::skipSpace()
{
    while (m_at < m_end && isSpace(m_at->unicode()))
        ++m_at;
}

QStringView StoredFormScanner::readName()
{
    const QChar* start = m_at;
    // An empty name always throws, so callers get a non-empty name; "</>" fails here.
    if (m_at == m_end || !isNameStart(m_at->unicode()))
        unfamiliar();
    while (m_at < m_end && isNameChar(m_at->unicode()))
        ++m_at;
    return QStringView(start, m_at);
}

void StoredFormScanner::takeCharacter()
{
    // Callers ensure m_at < m_end; each call site checks it in its loop condition.
    const char16_t c = m_at->unicode();
    if (QChar::isHighSurrogate(c)) {
        // The pair's joined code point must itself be allowed, so U+1FFFF written as a pair fails
        // the second test.
        if (m_end - m_at < 2 || !QChar::isLowSurrogate(m_at[1].unicode()) ||
            !isAllowedCodePoint(QChar::surrogateToUcs4(c, m_at[1].unicode())))
            unfamiliar();
        // Both units are consumed together; the low surrogate alone would fail the check below.
        m_at += 2;
        return;
    }
    // Carriage returns are left to the general reader, which normalises them.
    if (c == u'\r' || !isAllowedCodePoint(c))
        unfamiliar();
    ++m_at;
}

void StoredFormScanner::takeReference(QString& out)
{
    // m_at is on the '&'; the reference's name starts after it.
    const QChar* start = m_at + 1;
    const QChar* semicolon = start;
    // The search gives up after ten code units, so the longest body accepted is ten characters:
    // "#x" with eight hex digits, or "#" with nine decimal digits.
    while (semicolon < m_end && semicolon - start < 10 && *semicolon != u';')
        ++semicolon;
    // Also throws when the limit was reached with no semicolon, as with "&amp" followed by more
    // text.
    if (semicolon == m_end || *semicolon != u';')
        unfamiliar();
    const QStringView ref(start, semicolon);
    m_at = semicolon + 1;
    // Only the five predefined entities; any other name reaches the final else and throws.
    if (ref == u"lt")
        out += u'<';
    else if (ref == u"gt")
        out += u'>';
    else if (ref == u"amp")
        out += u'&';
    else if (ref == u"quot")
        out += u'"';
    else if (ref == u"apos")
        out += u'\'';
    else if (ref.startsWith(u'#')) {
        // Only a lowercase x marks hex: in "&#X41;" the 'X' reaches the digit loop and throws.
        const bool hex = ref.startsWith(u"#x");
        const QStringView digits = ref.mid(hex ? 2 : 1);
        if (digits.isEmpty())
            unfamiliar();
        // Example: "&#x4E2D;" builds 0x4, 0x4E, 0x4E2, 0x4E2D; "&#20013;" reaches the same value
        // in decimal.
        char32_t code = 0;
        for (QChar d : digits) {
            const char16_t u = d.unicode();
            int value = -1;
            if (u >= u'0' && u <= u'9')
                value = u - u'0';
            else if (hex && u >= u'a' && u <= u'f')
                value = u - u'a' + 10;
            else if (hex && u >= u'A' && u <= u'F')
                value = u - u'A' + 10;
            if (value < 0)
                unfamiliar();
            code = code * (hex ? 16 : 10) + char32_t(value); // at most 8 digits: no overflow
        }
        // A reference may not produce what a literal character could not, such as "&#0;" or
        // "&#xD800;".
        if (!isAllowedCodePoint(code))
            unfamiliar();
        const char32_t one[1] = {code};
        // fromUcs4 writes a surrogate pair for code points above 0xFFFF.
        out += QString::fromUcs4(one, 1);
    } else {
        unfamiliar();
    }
}

void StoredFormScanner::readAttributes()
{
    // The previous element's entries and the decoded strings their views point into are dropped
    // here, so attribute views must not be kept past the next start element.
    m_attributes.m_entries.clear();
    m_decodedValues.clear();
    for (;;) {
        // Kept to see whether any whitespace came before this attribute.
        const QChar* before = m_at;
        skipSpace();
        if (m_at == m_end)
            unfamiliar();
        if (*m_at == u'>') {
            ++m_at;
            return;
        }
        // Self-closing tag: the next readNext reports its EndElement without reading input.
        if (*m_at == u'/') {
            if (m_end - m_at < 2 || m_at[1] != u'>')
                unfamiliar();
            m_at += 2;
            m_closePending = true;
            return;
        }
        // Example: in <p a="1"b="2"> nothing is skipped after a's value, so b throws; <p=...>
        // throws here too.
        if (m_at == before)
            unfamiliar(); // attributes are separated by whitespace
        const QStringView name = readName();
        // Namespace declarations are not attributes to QXmlStreamReader.
        if (name.startsWith(u"xmlns"))
            unfamiliar();
        // No space around '=' and double quotes only: a="1" passes, a = "1" and a='1' throw.
        if (m_end - m_at < 2 || m_at[0] != u'=' || m_at[1] != u'"')
            unfamiliar();
        m_at += 2;
        const QChar* start = m_at;
        bool references = false;
        while (m_at < m_end && *m_at != u'"') {
            const char16_t c = m_at->unicode();
            // Whitespace other than spaces is normalised in attribute values; the writer
            // writes it as references.
            if (c == u'<' || c == u'\t' || c == u'\n')
                unfamiliar();
            references |= c == u'&';
            // Every character is checked in this first pass, so decoding below only has to handle
            // references.
            takeCharacter();
        }
        if (m_at == m_end)
            unfamiliar();
        QStringView value(start, m_at);
        ++m_at; // the closing quote
        // A second pass over the same characters decodes them; m_at is lent to takeReference and
        // then set just past the closing quote.
        if (references) {
            QString decoded;
            decoded.reserve(value.size());
            const QChar* resume = m_at;
            m_at = start;
            // resume - 1 is the closing quote, so the loop stops before it.
            while (m_at < resume - 1) {
                if (*m_at == u'&') {
                    takeReference(decoded);
                    if (m_at > resume - 1)
                        unfamiliar(); // the reference ran past the closing quote
                } else {
                    decoded += *m_at++;
                }
            }
            m_at = resume;
            m_decodedValues.push_back(std::move(decoded));
            // Moving a QString keeps its characters where they are, so this view stays valid.
            value = m_decodedValues.back();
        }
        // The writer's longest list is a format's properties; many more would only make the
        // check for repeated names below costly.
        if (m_attributes.m_entries.size() >= MaxAttributes)
            unfamiliar();
        for (const Attributes::Entry& e : m_attributes.m_entries) {
            if (e.name == name)
                unfamiliar(); // an attribute given twice
        }
        m_attributes.m_entries.push_back({name, value});
    }
}

QXmlStreamReader::TokenType StoredFormScanner::readNext()
{
    // After EndDocument every further call returns it again.
    if (m_atEnd)
        return QXmlStreamReader::EndDocument;
    // The first call consumes at most one of two exact declarations and always reports
    // StartDocument; any other declaration stays in place and throws on the next call when '?'
    // fails readName.
    if (!m_started) {
        m_started = true;
        // The declaration the writer puts first, or none.
        const QStringView text(m_at, m_end);
        for (QStringView declaration :
             {QStringView(u"<?xml version=\"1.0\"?>"),
              QStringView(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>")}) {
            if (text.startsWith(declaration)) {
                m_at += declaration.size();
                break;
            }
        }
        return QXmlStreamReader::StartDocument;
    }
    // Only StartElement carries attributes, so the entries from the last start tag are cleared
    // before any other token.
    m_attributes.m_entries.clear();
    // Second half of a self-closing tag: no input is read, but the name and stack change as for a
    // real end tag.
    if (m_closePending) {
        m_closePending = false;
        m_name = m_open.back();
        m_open.pop_back();
        m_rootClosed = m_open.empty();
        return QXmlStreamReader::EndElement;
    }
    skipSpace(); // text between elements is whitespace, or unfamiliar
    // Input with only a declaration or whitespace never opened a root, so m_rootClosed is still
    // false and it throws.
    if (m_at == m_end) {
        if (!m_rootClosed)
            unfamiliar();
        m_atEnd = true;
        return QXmlStreamReader::EndDocument;
    }
    // Throws on text between elements, a second root element, or a lone '<' at the very end; the
    // length test makes reading the next character safe.
    if (*m_at != u'<' || m_rootClosed || m_end - m_at < 2)
        unfamiliar();
    ++m_at;
    if (*m_at == u'/') {
        ++m_at;
        const QStringView name = readName();
        skipSpace();
        // An end tag with nothing open, or one not matching the innermost open element, such as
        // <p></r>, throws.
        if (m_open.empty() || name != m_open.back() || m_at == m_end || *m_at != u'>')
            unfamiliar();
        ++m_at;
        m_name = name;
        m_open.pop_back();
        m_rootClosed = m_open.empty();
        return QXmlStreamReader::EndElement;
    }
    // Comments, CDATA, DTDs and processing instructions are not written by us.
    m_name = readName();
    if (!isKnownElement(m_name))
        unfamiliar();
    readAttributes();
    m_open.push_back(m_name);
    return QXmlStreamReader::StartElement;
}

// behaviour is ignored: a child element always throws.
QString StoredFormScanner::readElementText(QXmlStreamReader::ReadElementTextBehaviour)
{
    return elementText(false);
}

QString StoredFormScanner::readElementTextInPlace()
{
    return elementText(true);
}

QString StoredFormScanner::elementText(bool inPlace)
{
    // With nothing open there is no current element whose text could be read.
    if (m_open.empty())
        unfamiliar();
    m_attributes.m_entries.clear();
    // A self-closing element has no text: its end element becomes current and the result is a null
    // QString.
    if (m_closePending) {
        m_closePending = false;
        m_name = m_open.back();
        m_open.pop_back();
        m_rootClosed = m_open.empty();
        return QString();
    }
    const QChar* start = m_at;
    bool references = false;
    while (m_at < m_end && *m_at != u'<') {
        const char16_t c = m_at->unicode();
        // Example: letters, spaces and CJK characters below 0xD800 take this path; tab, line feed,
        // '&', ']' and code units from 0xD800 up go through takeCharacter for the full check.
        if (c >= 0x20 && c < 0xD800 && c != u'&' && c != u']') {
            ++m_at; // the common case, checked in one go
            continue;
        }
        // Only the sequence "]]>" throws; a single ']' or "]]" followed by anything else passes.
        if (c == u']' && m_end - m_at >= 3 && m_at[1] == u']' && m_at[2] == u'>')
            unfamiliar(); // not allowed in XML text
        references |= c == u'&';
        takeCharacter();
    }
    const QChar* stop = m_at;
    // Only the element's own end tag may follow: a child element is not text.
    if (m_end - m_at < 2 || m_at[1] != u'/')
        unfamiliar();
    m_at += 2;
    const QStringView name = readName();
    skipSpace();
    if (name != m_open.back() || m_at == m_end || *m_at != u'>')
        unfamiliar();
    ++m_at;
    m_name = name;
    m_open.pop_back();
    m_rootClosed = m_open.empty();
    // Without references no decoding is needed; inPlace avoids the copy by pointing into m_source.
    if (!references)
        return inPlace ? QString::fromRawData(start, stop - start) : QString(start, stop - start);
    QString text;
    text.reserve(stop - start);
    const QChar* resume = m_at;
    m_at = start;
    // Same second pass as for attribute values: the raw text lies between start and stop, and m_at
    // goes back to resume afterwards.
    while (m_at < stop) {
        if (*m_at == u'&') {
            takeReference(text);
            if (m_at > stop)
                unfamiliar();
        } else {
            text += *m_at++;
        }
    }
    m_at = resume;
    return text;
}
