/*
 * Turns clipboard HTML into a QTextDocument in two steps. In the first step, Cleaner walks the raw
 * text tag by tag and writes out only allowed tags, attributes and filtered CSS. It drops scripts,
 * hidden and comment elements, word-processor conditionals and every picture not embedded as data.
 * Embedded pictures are decoded into a hash, and a private-use marker is left before each
 * word-processor list paragraph. In the second step, read() loads the cleaned HTML into a Sandbox
 * document that fetches nothing, turns marked prefixes and markers into real QTextLists, and, for
 * foreign HTML only, strips formats the editor does not offer.
 */
#include "editor/internal/ClipboardHtml.h"

#include "editor/internal/DocumentXml.h"
#include "editor/internal/ListMarkers.h"
#include "editor/internal/PictureStore.h"
#include "editor/internal/TextMarks.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <map>
#include <vector>

namespace ClipboardHtml {
namespace {

// A list paragraph of a word processor is marked for the second step by this, in front of its
// text: "\uE000" key ":" level ":" kind "\uE001". Private-use characters that no word processor
// writes around such a pattern.
constexpr char16_t MarkOpen = 0xE000;
constexpr char16_t MarkClose = 0xE001;
// In front of a list's number prefix in this program's own copies: the list counts in Chinese.
constexpr char16_t ChineseMark = 0xE002;
// Kinds beyond ListMarkers::Kind, for markers of letters and Roman numerals.
enum ExtraKind
{
    // listFormat() hands kinds from Bullet to ChineseParen to ListMarkers and maps these four
    // values itself. Any other number ends up as upper Roman there.
    LowerAlpha = 6,
    UpperAlpha = 7,
    LowerRoman = 8,
    UpperRoman = 9,
};

// Nothing inside these comes along, not even text.
bool dropsContent(const QString& tag)
{
    static const QStringList Tags{
        QStringLiteral("script"), QStringLiteral("title"),    QStringLiteral("xml"),
        QStringLiteral("object"), QStringLiteral("iframe"),   QStringLiteral("embed"),
        QStringLiteral("applet"), QStringLiteral("noscript"), QStringLiteral("template"),
        QStringLiteral("svg"),    QStringLiteral("math"),     QStringLiteral("frameset"),
        QStringLiteral("select"), QStringLiteral("textarea"), QStringLiteral("button")};
    return Tags.contains(tag);
}

// These go, their content stays.
bool dropsTag(const QString& tag)
{
    static const QStringList Tags{
        QStringLiteral("link"),  QStringLiteral("meta"),  QStringLiteral("base"),
        QStringLiteral("input"), QStringLiteral("form"),  QStringLiteral("a"),
        QStringLiteral("head"),  QStringLiteral("frame"), QStringLiteral("source"),
        QStringLiteral("video"), QStringLiteral("audio"), QStringLiteral("picture")};
    // Any namespaced tag is matched by its colon, so word-processor tags go while their text
    // stays.
    return Tags.contains(tag) || tag.contains(u':'); // o:p, v:shape, w:sdt ...
}

// Tags that have no end tag. startTag never opens a dropped region on them, because no end tag
// would ever close it.
bool isVoid(const QString& tag)
{
    static const QStringList Tags{
        QStringLiteral("img"),    QStringLiteral("br"),    QStringLiteral("hr"),
        QStringLiteral("meta"),   QStringLiteral("link"),  QStringLiteral("input"),
        QStringLiteral("base"),   QStringLiteral("col"),   QStringLiteral("wbr"),
        QStringLiteral("source"), QStringLiteral("frame"), QStringLiteral("embed")};
    return Tags.contains(tag);
}

// These tags bound a paragraph: each of their start and end tags finishes any list paragraph still
// pending.
bool isParagraphTag(const QString& tag)
{
    return tag == u"p" || tag == u"div" || tag == u"li" ||
           (tag.size() == 2 && tag[0] == u'h' && tag[1] >= u'1' && tag[1] <= u'6');
}

QString escapeAttribute(QString value)
{
    // '&' is escaped first; otherwise the '&' of the entities added after it would be escaped a
    // second time.
    value.replace(u'&', QLatin1String("&amp;"));
    value.replace(u'"', QLatin1String("&quot;"));
    value.replace(u'<', QLatin1String("&lt;"));
    return value;
}

// A style attribute or sheet without anything that names a resource: url(...) is what Qt's
// rich text would fetch (backgrounds, imported sheets, fonts).
QString safeCss(QString css)
{
    static const QRegularExpression Import(QStringLiteral("@import[^;]*;?"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Url(QStringLiteral("url\\s*\\([^)]*\\)?"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Expression(QStringLiteral("expression\\s*\\("),
                                               QRegularExpression::CaseInsensitiveOption);
    // CSS with no '@' and no 'url' or 'expression' is returned unchanged, which skips all three
    // regular expressions.
    if (!css.contains(u'@') && !css.contains(QLatin1String("url"), Qt::CaseInsensitive) &&
        !css.contains(QLatin1String("expression"), Qt::CaseInsensitive))
        return css;
    // @import rules are removed entirely, each url(...) becomes none, and expression( becomes
    // none(.
    css.remove(Import);
    css.replace(Url, QStringLiteral("none"));
    css.replace(Expression, QStringLiteral("none("));
    return css;
}

// The list kind a typed marker stands for: "1." "（1）" "一、" "（一）" "a)" "ii." or a bullet.
int kindOfMarker(QString marker)
{
    // Entities and no-break spaces are removed before trimming, so a typed "1.&nbsp;&nbsp;" reads
    // as "1.".
    static const QRegularExpression Entity(QStringLiteral("&[A-Za-z0-9#]+;"));
    marker.remove(Entity);
    marker.remove(QChar(0xA0));
    marker = marker.trimmed();
    static const QRegularExpression Decimal(QStringLiteral("^[0-9０-９]+[.．)）、]?$"));
    static const QRegularExpression DecimalParen(QStringLiteral("^[(（][0-9０-９]+[)）]$"));
    static const QRegularExpression Chinese(
        QStringLiteral("^[一二三四五六七八九十百千零]+[、.．]?$"));
    static const QRegularExpression ChineseParen(
        QStringLiteral("^[(（][一二三四五六七八九十百千零]+[)）]$"));
    static const QRegularExpression Roman(QStringLiteral("^[ivxlc]+[.)]$"));
    static const QRegularExpression RomanUpper(QStringLiteral("^[IVXLC]+[.)]$"));
    static const QRegularExpression Alpha(QStringLiteral("^[a-z][.)]$"));
    static const QRegularExpression AlphaUpper(QStringLiteral("^[A-Z][.)]$"));
    // Full-width digits and punctuation count too. For example, "（3）" gives DecimalParen, "3、"
    // gives Decimal and "二、" gives Chinese.
    if (DecimalParen.match(marker).hasMatch())
        return ListMarkers::DecimalParen;
    if (Decimal.match(marker).hasMatch())
        return ListMarkers::Decimal;
    if (ChineseParen.match(marker).hasMatch())
        return ListMarkers::ChineseParen;
    if (Chinese.match(marker).hasMatch())
        return ListMarkers::Chinese;
    // A single i, v or x reads as a letter after h, u or w in a list of letters; as the first
    // item it is far more often a Roman one.
    if (Roman.match(marker).hasMatch())
        return LowerRoman;
    if (RomanUpper.match(marker).hasMatch())
        return UpperRoman;
    if (Alpha.match(marker).hasMatch())
        return LowerAlpha;
    if (AlphaUpper.match(marker).hasMatch())
        return UpperAlpha;
    // Any marker matching none of the patterns, a symbol bullet for example, is taken as a bullet.
    return ListMarkers::Bullet;
}

// The first step: a walk over the HTML's tags and text that writes out only what may come along.
class Cleaner
{
public:
    // Keeps references to the HTML and to the callback, so both must outlive the Cleaner. m_at
    // starts at 0 and is never reset.
    Cleaner(const QString& html, QHash<QString, QImage>* pictures, const KnownPicture& known)
        : m_in(html), m_pictures(pictures), m_known(known)
    {}

    // Alternates text runs and markup until the input is used up; each markup() call moves m_at
    // past what it consumed. The chunks are then joined with a single reservation sized to their
    // total length.
    QString run()
    {
        const qsizetype n = m_in.size();
        while (m_at < n) {
            const qsizetype lt = m_in.indexOf(u'<', m_at);
            if (lt < 0) {
                text(QStringView(m_in).mid(m_at));
                break;
            }
            if (lt > m_at)
                text(QStringView(m_in).mid(m_at, lt - m_at));
            m_at = lt;
            markup();
        }
        // A list paragraph whose end tag never came still gets its marker written here.
        finishListParagraph();
        QString out;
        qsizetype size = 0;
        for (const QString& chunk : m_chunks)
            size += chunk.size();
        out.reserve(size);
        for (const QString& chunk : m_chunks)
            out += chunk;
        return out;
    }

private:
    struct Attribute
    {
        QString name;
        QString value;
    };

    // Appends to the last chunk and opens a new one once the last passes 4096 characters. The
    // placeholder chunk of a list paragraph is never the last one, so text never lands in it.
    void put(const QString& text)
    {
        if (m_chunks.empty() || m_chunks.back().size() > 4096)
            m_chunks.emplace_back();
        m_chunks.back() += text;
    }

    // Output is suppressed while inside a dropped element or inside a dropped conditional region.
    bool dropping() const { return m_dropDepth > 0 || m_droppedRegion; }

    void text(QStringView t)
    {
        // Text of a marker is collected even while it is dropped, so a typed list marker is read
        // but never written.
        if (m_capturing)
            m_marker += t;
        if (!dropping())
            put(t.toString());
    }

    // Moves m_at past the next case-insensitive match of end and returns where that match began.
    // If end is missing, both m_at and the return value are the end of the input, so the rest is
    // consumed.
    qsizetype skipPast(const QString& end)
    {
        const qsizetype at = m_in.indexOf(end, m_at, Qt::CaseInsensitive);
        m_at = at < 0 ? m_in.size() : at + end.size();
        return at < 0 ? m_in.size() : at;
    }

    void markup()
    {
        const QStringView rest = QStringView(m_in).mid(m_at);
        if (rest.startsWith(u"<!--")) {
            // Comments hold Word's field codes, its document properties and more; none stay.
            m_at += 4;
            skipPast(QStringLiteral("-->"));
        } else if (rest.startsWith(u"<![if", Qt::CaseInsensitive) ||
                   rest.startsWith(u"<![endif", Qt::CaseInsensitive)) {
            conditional(rest);
        } else if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            skipPast(QStringLiteral(">"));
        } else if (rest.size() > 1 && (rest[1].isLetter() || rest[1] == u'/')) {
            tag();
        } else {
            text(u"&lt;");
            ++m_at;
        }
    }

    // Word's "<![if !supportLists]>marker<![endif]>": the typed marker of a list paragraph, which
    // becomes a real list. Spacer rows of misaligned columns and comment marks go too.
    void conditional(QStringView rest)
    {
        // Both the opening if and the endif are consumed up to their "]>". An endif ends any
        // dropped region, and capture goes on only while a dropped marker element is still open.
        const bool end = rest.startsWith(u"<![endif", Qt::CaseInsensitive);
        const qsizetype close = m_in.indexOf(QLatin1String("]>"), m_at);
        const QStringView condition =
            QStringView(m_in).mid(m_at, close < 0 ? m_in.size() - m_at : close - m_at);
        m_at = close < 0 ? m_in.size() : close + 2;
        if (end) {
            m_droppedRegion = false;
            m_capturing = m_captureDepth > 0;
            return;
        }
        if (condition.contains(u"supportLists", Qt::CaseInsensitive)) {
            m_droppedRegion = true;
            m_capturing = true;
        } else if (condition.contains(u"supportMisalignedColumns", Qt::CaseInsensitive) ||
                   condition.contains(u"supportAnnotations", Qt::CaseInsensitive)) {
            m_droppedRegion = true;
        }
    }

    void tag()
    {
        ++m_at; // '<'
        // markup() calls this only when at least two characters remain, so the character after '<'
        // exists.
        const bool end = m_in[m_at] == u'/';
        if (end)
            ++m_at;
        const qsizetype nameStart = m_at;
        while (m_at < m_in.size() && !m_in[m_at].isSpace() && m_in[m_at] != u'>' &&
               m_in[m_at] != u'/')
            ++m_at;
        // Names are lowercased, so every later tag comparison ignores case.
        const QString name = m_in.mid(nameStart, m_at - nameStart).toLower();
        std::vector<Attribute> attributes;
        bool selfClosing = false;
        // Attributes are read for end tags too, because that is what consumes the input up to '>'.
        readAttributes(attributes, selfClosing);
        if (end)
            endTag(name);
        else
            startTag(name, attributes, selfClosing);
    }

    // Reads attributes up to and including '>', and a '/' anywhere between them marks the tag
    // self-closing. Quoted values run to the matching quote, unquoted ones to whitespace or '>'.
    // For example, width=50 style='a:b' gives {width, 50} and {style, a:b}. A name without '=',
    // such as hidden, keeps an empty value.
    void readAttributes(std::vector<Attribute>& attributes, bool& selfClosing)
    {
        const qsizetype n = m_in.size();
        while (m_at < n) {
            while (m_at < n && m_in[m_at].isSpace())
                ++m_at;
            if (m_at >= n)
                return;
            if (m_in[m_at] == u'>') {
                ++m_at;
                return;
            }
            if (m_in[m_at] == u'/') {
                selfClosing = true;
                ++m_at;
                continue;
            }
            const qsizetype nameStart = m_at;
            while (m_at < n && !m_in[m_at].isSpace() && m_in[m_at] != u'=' && m_in[m_at] != u'>' &&
                   m_in[m_at] != u'/')
                ++m_at;
            Attribute a{m_in.mid(nameStart, m_at - nameStart).toLower(), QString()};
            while (m_at < n && m_in[m_at].isSpace())
                ++m_at;
            if (m_at < n && m_in[m_at] == u'=') {
                ++m_at;
                while (m_at < n && m_in[m_at].isSpace())
                    ++m_at;
                if (m_at < n && (m_in[m_at] == u'"' || m_in[m_at] == u'\'')) {
                    const QChar quote = m_in[m_at++];
                    const qsizetype close = m_in.indexOf(quote, m_at);
                    const qsizetype stop = close < 0 ? n : close;
                    a.value = m_in.mid(m_at, stop - m_at);
                    m_at = close < 0 ? n : close + 1;
                } else {
                    const qsizetype valueStart = m_at;
                    while (m_at < n && !m_in[m_at].isSpace() && m_in[m_at] != u'>')
                        ++m_at;
                    a.value = m_in.mid(valueStart, m_at - valueStart);
                }
                a.value = decodeEntities(a.value);
            }
            // An attribute starting with '=' has an empty name; its value is consumed but the
            // attribute is discarded.
            if (!a.name.isEmpty())
                attributes.push_back(std::move(a));
        }
    }

    static QString decodeEntities(QString value)
    {
        if (!value.contains(u'&'))
            return value;
        value.replace(QLatin1String("&quot;"), QLatin1String("\""));
        value.replace(QLatin1String("&apos;"), QLatin1String("'"));
        value.replace(QLatin1String("&#39;"), QLatin1String("'"));
        value.replace(QLatin1String("&lt;"), QLatin1String("<"));
        value.replace(QLatin1String("&gt;"), QLatin1String(">"));
        // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
        value.replace(QLatin1String("&amp;"), QLatin1String("&"));
        return value;
    }

    static QString attribute(const std::vector<Attribute>& attributes, const char* name)
    {
        // With duplicate attributes the first one wins.
        for (const Attribute& a : attributes) {
            if (a.name == QLatin1String(name))
                return a.value;
        }
        return QString();
    }

    static bool hasAttribute(const std::vector<Attribute>& attributes, const char* name)
    {
        for (const Attribute& a : attributes) {
            if (a.name == QLatin1String(name))
                return true;
        }
        return false;
    }

    // Hidden text, comments and their marks, field markers and list markers go with their
    // content.
    static bool isDroppedElement(const std::vector<Attribute>& attributes, bool* marker)
    {
        // Spaces are removed and case is lowered before matching, so "Display: None" is found as
        // display:none. *marker is set only for mso-list:ignore.
        QString style = attribute(attributes, "style").toLower();
        style.remove(u' ');
        const QString cls = attribute(attributes, "class").toLower();
        *marker = style.contains(QLatin1String("mso-list:ignore"));
        return *marker || style.contains(QLatin1String("display:none")) ||
               style.contains(QLatin1String("mso-hide:all")) ||
               style.contains(QLatin1String("visibility:hidden")) ||
               style.contains(QLatin1String("mso-element:comment")) ||
               style.contains(QLatin1String("mso-element:field-")) ||
               hasAttribute(attributes, "hidden") || cls.startsWith(QLatin1String("msocom")) ||
               cls == QLatin1String("msocommentreference") ||
               cls == QLatin1String("msocommenttext");
    }

    void startTag(const QString& name, const std::vector<Attribute>& attributes, bool selfClosing)
    {
        // Style and script bodies are raw text: they are skipped to their end tag without parsing,
        // so a '<' inside them is never taken as a tag. A style sheet is kept, filtered through
        // safeCss, unless it lies in a dropped part.
        if (name == u"style" || name == u"script") {
            const qsizetype start = m_at;
            const qsizetype end = skipPast(QStringLiteral("</") + name);
            skipPast(QStringLiteral(">"));
            if (name == u"style" && !dropping())
                put(QStringLiteral("<style>") + safeCss(m_in.mid(start, end - start)) +
                    QStringLiteral("</style>"));
            return;
        }
        // Inside a dropped element only nesting of the same tag is counted. In <div
        // hidden><div></div></div>, the drop ends at the outer closing div.
        if (m_dropDepth > 0) {
            if (name == m_dropTag && !selfClosing && !isVoid(name))
                ++m_dropDepth;
            return;
        }
        bool marker = false;
        // Void and self-closing tags cannot start a drop, because nothing would end it.
        if (!isVoid(name) && !selfClosing &&
            (dropsContent(name) || isDroppedElement(attributes, &marker))) {
            m_dropTag = name;
            m_dropDepth = 1;
            if (marker) {
                m_capturing = true;
                m_captureDepth = 1;
            }
            return;
        }
        // Tags inside a dropped conditional region are skipped, but unlike a dropped element they
        // change no depth.
        if (m_droppedRegion)
            return;
        if (name == u"img") {
            image(attributes);
            return;
        }
        // Void tags other than br, hr and col are not written.
        if (isVoid(name) && name != u"br" && name != u"hr" && name != u"col")
            return;
        if (dropsTag(name))
            return;
        if (isParagraphTag(name))
            finishListParagraph();
        QString out = u'<' + name;
        // Only kept attributes are written; style values pass through safeCss and every value is
        // escaped.
        for (const Attribute& a : attributes) {
            if (!keepsAttribute(a.name))
                continue;
            const QString value = a.name == u"style" ? safeCss(a.value) : a.value;
            out += u' ' + a.name + QStringLiteral("=\"") + escapeAttribute(value) + u'"';
        }
        out += selfClosing ? QStringLiteral("/>") : QStringLiteral(">");
        put(out);
        // The placeholder chunk follows the start tag directly, so the list marker ends up at the
        // very start of the paragraph's text.
        if (isParagraphTag(name) && !selfClosing)
            startListParagraph(attribute(attributes, "style"));
    }

    void endTag(const QString& name)
    {
        if (name == u"style" || name == u"script")
            return;
        if (m_dropDepth > 0) {
            // Only the matching end tag at depth zero closes the drop. If the drop was a marker
            // span, capture goes on only while a list conditional is still open.
            if (name == m_dropTag && --m_dropDepth == 0 && m_captureDepth > 0) {
                m_captureDepth = 0;
                m_capturing = m_droppedRegion;
            }
            return;
        }
        // End tags are dropped for any element whose start tag was not written.
        if (m_droppedRegion || dropsTag(name) || isVoid(name))
            return;
        if (isParagraphTag(name))
            finishListParagraph();
        put(QStringLiteral("</") + name + u'>');
    }

    // Layout and appearance attributes only. Everything else is dropped, including src, href,
    // class, id and event handlers.
    static bool keepsAttribute(const QString& name)
    {
        static const QStringList Kept{
            QStringLiteral("style"),       QStringLiteral("align"),  QStringLiteral("valign"),
            QStringLiteral("width"),       QStringLiteral("height"), QStringLiteral("colspan"),
            QStringLiteral("rowspan"),     QStringLiteral("border"), QStringLiteral("cellpadding"),
            QStringLiteral("cellspacing"), QStringLiteral("type"),   QStringLiteral("start"),
            QStringLiteral("color"),       QStringLiteral("face"),   QStringLiteral("size"),
            QStringLiteral("bgcolor"),     QStringLiteral("dir")};
        return Kept.contains(name);
    }

    // A picture comes along only when its pixels are in the HTML itself; any other source would
    // be a file or an address to fetch.
    void image(const std::vector<Attribute>& attributes)
    {
        // Only base64 data URLs of PNG, JPEG, GIF or BMP pictures are decoded.
        const QString source = attribute(attributes, "src").trimmed();
        static const QRegularExpression DataUrl(
            QStringLiteral("^data:image/(png|jpe?g|gif|bmp);base64,"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = DataUrl.match(source);
        if (!match.hasMatch()) {
            // A picture copied in this program goes by its name in the document's pictures.
            if (m_known && m_known(source))
                putImage(source, attributes);
            return;
        }
        QString payload = source.mid(match.capturedLength());
        // Whitespace is removed first, because base64 in HTML may be wrapped across lines.
        payload.remove(QRegularExpression(QStringLiteral("\\s")));
        auto bytes = QByteArray::fromBase64Encoding(payload.toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
        // A decoding error yields no value, and the picture is skipped.
        if (!bytes)
            return;
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The size comes from the header, so an oversized picture is refused before its pixels are
        // decoded. m_pixels sums all pictures of one clean, so once it passes MaxImagePixels every
        // later picture is refused too.
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty() || size.width() > DocumentXml::MaxImageSide ||
            size.height() > DocumentXml::MaxImageSide)
            return;
        m_pixels += qint64(size.width()) * size.height();
        if (m_pixels > DocumentXml::MaxImagePixels)
            return;
        const QImage picture = reader.read();
        if (picture.isNull())
            return;
        // The name comes from the picture itself, so equal names replace the earlier entry in the
        // hash.
        const QString name = PictureStore::nameFor(picture);
        m_pictures->insert(name, picture);
        putImage(name, attributes);
    }

    // Only the source, width and height go out; all other img attributes are dropped.
    void putImage(const QString& name, const std::vector<Attribute>& attributes)
    {
        QString out = QStringLiteral("<img src=\"") + escapeAttribute(name) + u'"';
        for (const char* kept : {"width", "height"}) {
            const QString value = attribute(attributes, kept);
            if (!value.isEmpty())
                out += u' ' + QLatin1String(kept) + QStringLiteral("=\"") + escapeAttribute(value) +
                       u'"';
        }
        put(out + u'>');
    }

    // Word and WPS write a list item as a paragraph styled "mso-list:l0 level2 lfo1" whose
    // marker is typed text; the marker's kind is known once it has been read.
    void startListParagraph(const QString& style)
    {
        static const QRegularExpression List(
            QStringLiteral("mso-list:\\s*l(\\d+)\\s+level(\\d+)(?:\\s+lfo(\\d+))?"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = List.match(style);
        if (!match.hasMatch())
            return;
        m_listKey = match.captured(3).isEmpty() ? match.captured(1) : match.captured(3);
        m_listLevel = std::clamp(match.captured(2).toInt(), 1, ListMarkers::MaxLevel);
        m_marker.clear();
        m_chunks.emplace_back();
        m_listChunk = qsizetype(m_chunks.size()) - 1;
        m_chunks.emplace_back();
    }

    void finishListParagraph()
    {
        // m_listChunk is -1 when no list paragraph is pending, which makes repeated calls
        // harmless.
        if (m_listChunk < 0)
            return;
        // Fills the placeholder with key, level and the number of the marker's kind between the
        // private-use brackets; makeLists parses exactly these three fields.
        m_chunks[size_t(m_listChunk)] = QChar(MarkOpen) + m_listKey + u':' +
                                        QString::number(m_listLevel) + u':' +
                                        QString::number(kindOfMarker(m_marker)) + QChar(MarkClose);
        m_listChunk = -1;
        m_marker.clear();
    }

    const QString& m_in;
    QHash<QString, QImage>* m_pictures;
    const KnownPicture& m_known;
    qsizetype m_at = 0;
    std::vector<QString> m_chunks;
    QString m_dropTag;
    // Nesting count of m_dropTag inside the dropped element; 0 means nothing is being dropped.
    int m_dropDepth = 0;
    // Set between a dropping conditional and its endif.
    bool m_droppedRegion = false;
    bool m_capturing = false;
    // 1 while a mso-list:ignore element is being dropped, which tells endTag and the endif handler
    // whether capture must go on.
    int m_captureDepth = 0;
    QString m_marker;
    // Index of the pending list paragraph's placeholder chunk, or -1.
    qsizetype m_listChunk = -1;
    QString m_listKey;
    int m_listLevel = 1;
    // Pixels of all pictures decoded so far in this clean.
    qint64 m_pixels = 0;
};

// Reads the HTML without ever fetching anything: every resource it names is missing unless it
// is one of the pictures taken out of the HTML itself.
class Sandbox : public QTextDocument
{
protected:
    // Resources added with addResource are found without this override; every other name yields an
    // empty QVariant.
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

QTextListFormat listFormat(int kind, int level)
{
    // ListMarkers' own kinds keep their formats. The extra kinds take the decimal format for the
    // level and replace only its style, so any other value becomes upper Roman.
    if (kind >= ListMarkers::Bullet && kind <= ListMarkers::ChineseParen)
        return ListMarkers::formatFor(ListMarkers::Kind(kind), level);
    QTextListFormat format = ListMarkers::formatFor(ListMarkers::Decimal, level);
    format.setStyle(kind == LowerAlpha   ? QTextListFormat::ListLowerAlpha
                    : kind == UpperAlpha ? QTextListFormat::ListUpperAlpha
                    : kind == LowerRoman ? QTextListFormat::ListLowerRoman
                                         : QTextListFormat::ListUpperRoman);
    return format;
}

// The second step: marked list paragraphs become items of lists, one list per word-processor
// list and level, a deeper level counting again after each item above it.
void makeLists(QTextDocument* text)
{
    // The current list for each pair of list key and level.
    std::map<std::pair<QString, int>, QTextList*> lists;
    QTextCursor cursor(text);
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const QString content = block.text();
        if (content.isEmpty() || content[0] != QChar(MarkOpen))
            continue;
        const qsizetype close = content.indexOf(QChar(MarkClose));
        const QStringList parts = content.mid(1, close - 1).split(u':');
        // A block whose marker lacks a closing bracket or exactly three fields is left as it is.
        if (close < 0 || parts.size() != 3)
            continue;
        // Selects from the block start through MarkClose and removes it, so only the paragraph's
        // own text remains.
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + int(close) + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        const int level = std::clamp(parts[1].toInt(), 1, ListMarkers::MaxLevel);
        const int kind = parts[2].toInt();
        // Dropping the deeper levels of the same key makes numbering restart. For levels 1, 2, 2,
        // 1, 2 the second-level items count 1, 2 and then 1 again.
        for (auto it = lists.begin(); it != lists.end();) {
            if (it->first.first == parts[0] && it->first.second > level)
                it = lists.erase(it);
            else
                ++it;
        }
        // The hanging indent that made room for the typed marker is the list's to make now.
        QTextBlockFormat format = cursor.blockFormat();
        format.setLeftMargin(0);
        format.setTextIndent(0);
        cursor.setBlockFormat(format);
        QTextList*& list = lists[{parts[0], level}];
        // A paragraph joins the list for its key and level only if the kind matches. A changed
        // kind starts a new list, which replaces the map entry.
        if (list &&
            ListMarkers::kindOf(list->format()) == ListMarkers::kindOf(listFormat(kind, level)))
            list->add(cursor.block());
        else
            list = cursor.createList(listFormat(kind, level));
    }
}

// Builds a fresh format holding only those listed properties that the input actually has.
template <typename Format>
Format keepOnly(const Format& format, std::initializer_list<int> properties)
{
    Format out;
    for (int property : properties) {
        if (format.hasProperty(property))
            out.setProperty(property, format.property(property));
    }
    return out;
}

QTextCharFormat cleanChar(const QTextCharFormat& format)
{
    // Keeps font, weight, italic, underline, colour and vertical alignment; anything else,
    // background included, is dropped.
    QTextCharFormat out = keepOnly(
        format, {QTextFormat::FontFamily, QTextFormat::FontFamilies, QTextFormat::FontPointSize,
                 QTextFormat::FontPixelSize, QTextFormat::FontWeight, QTextFormat::FontItalic,
                 QTextFormat::FontUnderline, QTextFormat::TextUnderlineStyle,
                 QTextFormat::ForegroundBrush, QTextFormat::TextVerticalAlignment});
    if (format.isImageFormat()) {
        // The fresh format has no object type, so an image gets it back together with its name and
        // size.
        out.setObjectType(QTextFormat::ImageObject);
        for (int property : {int(QTextFormat::ImageName), int(QTextFormat::ImageWidth),
                             int(QTextFormat::ImageHeight)}) {
            if (format.hasProperty(property))
                out.setProperty(property, format.property(property));
        }
    } else if (format.isTableCellFormat()) {
        // A cell's own format: its spans make the table's shape.
        for (int property :
             {int(QTextFormat::ObjectType), int(QTextFormat::ObjectIndex),
              int(QTextFormat::TableCellRowSpan), int(QTextFormat::TableCellColumnSpan),
              int(QTextFormat::TableCellTopPadding), int(QTextFormat::TableCellBottomPadding),
              int(QTextFormat::TableCellLeftPadding), int(QTextFormat::TableCellRightPadding),
              int(QTextFormat::BackgroundBrush)}) {
            if (format.hasProperty(property))
                out.setProperty(property, format.property(property));
        }
    }
    return out;
}

// Formats the editor does not offer go: a pasted page must look like the editor's own.
void dropUnknownFormats(QTextDocument* text)
{
    QTextCursor cursor(text);
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat blockFormat = keepOnly(
            block.blockFormat(), {QTextFormat::BlockAlignment, QTextFormat::BlockTopMargin,
                                  QTextFormat::BlockBottomMargin, QTextFormat::BlockLeftMargin,
                                  QTextFormat::BlockRightMargin, QTextFormat::TextIndent,
                                  QTextFormat::BlockIndent, QTextFormat::ObjectIndex});
        cursor.setPosition(block.position());
        // A format is rewritten only when cleaning changed it, which leaves untouched blocks as
        // they are.
        if (blockFormat != block.blockFormat())
            cursor.setBlockFormat(blockFormat);
        const QTextCharFormat blockChar = cleanChar(block.charFormat());
        if (blockChar != block.charFormat())
            cursor.setBlockCharFormat(blockChar);
        // Changes are collected first and applied after the walk, so the walk never iterates over
        // fragments that are being rewritten.
        std::vector<std::pair<QTextFragment, QTextCharFormat>> changes;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat clean = cleanChar(fragment.charFormat());
            if (clean != fragment.charFormat())
                changes.emplace_back(fragment, clean);
        }
        for (const auto& [fragment, clean] : changes) {
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(clean);
        }
    }
    // Only tables directly in the root frame are visited; a table nested inside a cell keeps its
    // format.
    for (QTextFrame* frame : text->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        const QTextTableFormat format = table->format();
        QTextTableFormat clean =
            keepOnly(format, {QTextFormat::FrameBorder, QTextFormat::FrameBorderBrush,
                              QTextFormat::FrameBorderStyle, QTextFormat::TableCellPadding,
                              QTextFormat::TableCellSpacing, QTextFormat::FrameWidth,
                              QTextFormat::TableColumnWidthConstraints, QTextFormat::BlockAlignment,
                              QTextFormat::TableHeaderRowCount, QTextFormat::TableBorderCollapse});
        table->setFormat(clean);
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                // A spanned cell covers several grid positions and is cleaned once, at its
                // top-left one.
                if (cell.row() != r || cell.column() != c)
                    continue;
                cell.setFormat(
                    keepOnly(cell.format(),
                             {QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding,
                              QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding,
                              QTextFormat::BackgroundBrush, QTextFormat::TextVerticalAlignment,
                              QTextFormat::TableCellRowSpan, QTextFormat::TableCellColumnSpan,
                              QTextFormat::ObjectType}));
            }
        }
    }
}

} // namespace

// Visits each list once, through seen. For a list flagged with ChineseNumbering, ChineseMark is
// put in front of its number prefix so that the flag survives as HTML; a prefix "(" becomes
// ChineseMark followed by "(".
void markChineseLists(QTextDocument* copy)
{
    QSet<QTextList*> seen;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        QTextList* list = block.textList();
        if (!list || seen.contains(list))
            continue;
        seen.insert(list);
        QTextListFormat format = list->format();
        if (!format.boolProperty(TextMarks::ChineseNumbering))
            continue;
        format.setNumberPrefix(QChar(ChineseMark) + format.numberPrefix());
        list->setFormat(format);
    }
}

namespace {

// The reverse of markChineseLists: it strips the leading ChineseMark and sets ChineseNumbering
// again.
void unmarkChineseLists(QTextDocument* text)
{
    QSet<QTextList*> seen;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        QTextList* list = block.textList();
        if (!list || seen.contains(list))
            continue;
        seen.insert(list);
        QTextListFormat format = list->format();
        const QString prefix = format.numberPrefix();
        if (!prefix.startsWith(QChar(ChineseMark)))
            continue;
        format.setNumberPrefix(prefix.mid(1));
        format.setProperty(TextMarks::ChineseNumbering, true);
        list->setFormat(format);
    }
}

} // namespace

QString clean(const QString& html, QHash<QString, QImage>* pictures, const KnownPicture& known)
{
    // pictures may be null; decoded pictures then go into this local hash and are discarded.
    QHash<QString, QImage> unused;
    return Cleaner(html, pictures ? pictures : &unused, known).run();
}

Result read(const QString& html, const KnownPicture& known)
{
    // Pictures are registered with the document before setHtml, so their img names resolve to
    // resources that were added and not fetched.
    Result result;
    auto text = std::make_unique<Sandbox>();
    const QString cleaned = clean(html, &result.pictures, known);
    for (auto it = result.pictures.constBegin(); it != result.pictures.constEnd(); ++it)
        text->addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
    text->setHtml(cleaned);
    // Chinese lists are restored on the lists parsed from the HTML, before makeLists adds lists of
    // its own.
    unmarkChineseLists(text.get());
    makeLists(text.get());
    // Text this program copied keeps what it had; only foreign HTML is held to the editor's own
    // formats.
    if (!html.contains(QLatin1String("name=\"qrichtext\"")))
        dropUnknownFormats(text.get());
    result.text = std::move(text);
    return result;
}

} // namespace ClipboardHtml
