/*
 * Parses the stored XML form of an editor document into a LoadedDocument: authors, revisions, a
 * table of formats, PNG pictures in base64, and sheets of paragraphs, tables, lists and page
 * objects. A single Reader template runs over either QXmlStreamReader or StoredFormScanner. It
 * builds each sheet with a QTextCursor as the elements arrive. Paragraphs, runs, cells and lists
 * name their formats by index into tables read earlier, so the top-level order authors, revisions,
 * formats, images, sheets is required. Every broken rule throws Failure, which readWith turns into
 * an empty optional plus a reason. read() tries the quick scanner first and falls back to the
 * general reader.
 */
#include "editor/internal/DocumentXml.h"
#include "editor/internal/FormatCodec.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/StoredFormScanner.h"
#include "editor/internal/TextMarks.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QXmlStreamReader>
#include <set>
#include <type_traits>

using FormatCodec::FormatClass;

namespace DocumentXml {
namespace {

// Thrown inside the reader only; read() turns it into a failed result.
struct Failure
{
    // The message handed back through read()'s error pointer; for XML-level faults it is the
    // parser's own error string.
    QString reason;
};

// Every check in Reader ends here, so one failed check abandons the whole read; nothing partly
// read reaches the caller.
[[noreturn]] void fail(const QString& reason)
{
    throw Failure{reason};
}

// QStringView::toInt, quicker for the short plain numbers that make up most attributes of a
// stored text; anything else (signs, blanks, long numbers) goes to toInt itself.
int toInt(QStringView text, bool* ok)
{
    // Ten or more digits could overflow int, so such text is left to toInt, which reports overflow
    // through ok. An empty view also goes there and comes back with ok false. Example: "42" gives
    // 4*10+2 = 42; "-3" stops at the sign and is parsed by toInt.
    if (text.isEmpty() || text.size() > 9)
        return text.toInt(ok);
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return text.toInt(ok);
        value = value * 10 + (c.unicode() - u'0');
    }
    *ok = true;
    return value;
}

// Reads through QXmlStreamReader, or through StoredFormScanner, which offers the same calls.
template <class Xml> class Reader
{
public:
    // With mergeInto null, authors and revisions go into the result's own table; otherwise into
    // the given one.
    Reader(const QString& text, RevisionTable* mergeInto) : m_xml(text), m_mergeInto(mergeInto) {}

    LoadedDocument run()
    {
        // The root element must come first and carry a version the reader knows.
        nextElement();
        if (m_xml.name() != u"larkwell-document")
            fail(QStringLiteral("not a document"));
        // The attribute must equal QString::number(v) for some v from OldestVersion to Version. So
        // "3" matches, but "03" or " 3" leaves m_version at 0 and fails.
        m_version = 0;
        for (int v = OldestVersion; v <= Version; ++v) {
            if (m_xml.attributes().value(QLatin1String("version")) == QString::number(v))
                m_version = v;
        }
        if (m_version == 0)
            fail(QStringLiteral("unknown version"));

        // Authors and revisions are optional but must come in this order. Formats are required,
        // and each step leaves the reader on the next start element.
        nextElement();
        if (m_xml.name() == u"authors") {
            readAuthors();
            nextElement();
        }
        if (m_xml.name() == u"revisions") {
            readRevisions();
            nextElement();
        }
        if (m_xml.name() != u"formats")
            fail(QStringLiteral("formats expected"));
        readFormats();
        nextElement();
        if (m_xml.name() == u"images") {
            readImages();
            nextElement();
        }
        // Formats are read before images, so names collected by checkCharFormat can only be
        // checked here. Every image a char format names must be among the stored pictures.
        for (const QString& name : m_referencedImages) {
            if (!m_images.contains(name))
                fail(QStringLiteral("missing image"));
        }
        if (m_xml.name() != u"sheets")
            fail(QStringLiteral("sheets expected"));
        // Read now because attributes belong to the current start element; after readSheets the
        // reader has moved past it. Its bound against the real sheet count is checked after the
        // sheets are read.
        const int active = intAttribute("active", 0, MaxSheets - 1);
        readSheets();
        if (active >= int(m_result.sheets.size()))
            fail(QStringLiteral("bad active sheet"));
        m_result.active = active;
        // readSheets has already consumed the sheets end element (its loop stops on it), so this
        // consumes the root's end element.
        expectEnd(); // larkwell-document
        // After the root only whitespace may follow. Invalid is let through here, and a real parse
        // error it signals is caught by checkXmlError below.
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::Characters && m_xml.isWhitespace())
                continue;
            if (token != QXmlStreamReader::EndDocument && token != QXmlStreamReader::Invalid)
                fail(QStringLiteral("content after the document"));
        }
        checkXmlError();
        return std::move(m_result);
    }

private:
    // Advances to the next start element, allowing only whitespace in between.
    void nextElement()
    {
        // A start element is expected; an end element here means a required element is missing.
        if (nextToken() != QXmlStreamReader::StartElement)
            fail(QStringLiteral("element expected"));
    }

    // The next start or end element.
    QXmlStreamReader::TokenType nextToken()
    {
        // Comments and the XML declaration are skipped, and whitespace between elements is
        // ignored. Any other text outside a run or image element is refused.
        for (;;) {
            const auto token = m_xml.readNext();
            switch (token) {
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment:
                continue;
            case QXmlStreamReader::Characters:
                if (m_xml.isWhitespace())
                    continue;
                fail(QStringLiteral("unexpected text"));
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return token;
            // checkXmlError runs first so that a parser error is reported with its own message
            // rather than the generic one.
            default:
                // DTDs, entity references, processing instructions, errors, premature end.
                checkXmlError();
                fail(QStringLiteral("unexpected content"));
            }
        }
    }

    void expectEnd()
    {
        if (nextToken() != QXmlStreamReader::EndElement)
            fail(QStringLiteral("end of element expected"));
    }

    void checkXmlError()
    {
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

    // A missing attribute with a fallback yields the fallback, which is not range-checked. A
    // missing one without fallback is an empty view, which toInt refuses. Example: rs absent with
    // fallback 1 gives 1; rs="0" fails its minimum of 1.
    int intAttribute(const char* name, int min, int max, std::optional<int> fallback = {})
    {
        const QStringView text = m_xml.attributes().value(QLatin1String(name));
        if (text.isNull() && fallback)
            return *fallback;
        bool ok = false;
        const int value = toInt(text, &ok);
        if (!ok || value < min || value > max)
            fail(QStringLiteral("bad attribute %1").arg(QLatin1String(name)));
        return value;
    }

    // The raw length is capped before unescaping, which bounds the work; the unescaped length is
    // capped again at MaxNameLength. A missing attribute always fails, while an empty value fails
    // only when allowEmpty is false.
    QString textAttribute(const char* name, bool allowEmpty = false)
    {
        QString value;
        const QStringView text = m_xml.attributes().value(QLatin1String(name));
        if (text.isNull() || text.size() > MaxNameLength * 6 ||
            !FormatCodec::unescape(text, value) || value.size() > MaxNameLength ||
            (!allowEmpty && value.isEmpty())) {
            fail(QStringLiteral("bad attribute %1").arg(QLatin1String(name)));
        }
        return value;
    }

    // The count is checked before each author is read, so entry MaxAuthors+1 fails. A name
    // repeated within this text fails even in merge mode, where the target table may already know
    // it.
    void readAuthors()
    {
        RevisionTable& table = m_mergeInto ? *m_mergeInto : m_result.revisions;
        int count = 0;
        while (nextToken() == QXmlStreamReader::StartElement) {
            if (m_xml.name() != u"a" || ++count > MaxAuthors)
                fail(QStringLiteral("bad author"));
            const QString name = textAttribute("n", true);
            const AuthorColors colors{intAttribute("ins", 0, RevisionTable::MaxColor),
                                      intAttribute("del", 0, RevisionTable::MaxColor)};
            if (!m_seenAuthors.insert(name).second)
                fail(QStringLiteral("author listed twice"));
            // A pasted sheet brings its authors' colours but does not override ours.
            if (!m_mergeInto || !table.colors().count(name))
                table.setColors(name, colors);
            expectEnd();
        }
    }

    // Each record's id is its id within this text and must be at least 1. Kind is "i" or "d", and
    // both times must parse as ISO dates.
    void readRevisions()
    {
        int count = 0;
        while (nextToken() == QXmlStreamReader::StartElement) {
            if (m_xml.name() != u"r" || ++count > MaxRevisions)
                fail(QStringLiteral("bad revision"));
            const int id = intAttribute("id", 1, std::numeric_limits<int>::max());
            RevisionRecord record;
            record.author = textAttribute("a", true);
            const QStringView kind = m_xml.attributes().value(QLatin1String("k"));
            if (kind == u"i")
                record.kind = RevisionKind::Insert;
            else if (kind == u"d")
                record.kind = RevisionKind::Delete;
            else
                fail(QStringLiteral("bad revision kind"));
            record.first = QDateTime::fromString(
                m_xml.attributes().value(QLatin1String("t0")).toString(), Qt::ISODate);
            record.last = QDateTime::fromString(
                m_xml.attributes().value(QLatin1String("t1")).toString(), Qt::ISODate);
            if (!record.first.isValid() || !record.last.isValid())
                fail(QStringLiteral("bad revision time"));
            // When merging, the target table hands out its own id for the record. m_revisionIds
            // maps the text's id to that one, so later formats point at the merged record.
            // Duplicates are detected by the map alone.
            if (m_mergeInto) {
                if (m_revisionIds.contains(id))
                    fail(QStringLiteral("revision listed twice"));
                m_revisionIds.insert(id, m_mergeInto->add(record));
            } else {
                // Without a merge, ids are kept as written and map to themselves; insert refuses a
                // repeated id.
                if (!m_result.revisions.insert(id, record))
                    fail(QStringLiteral("revision listed twice"));
                m_revisionIds.insert(id, id);
            }
            expectEnd();
        }
    }

    void readFormats()
    {
        // All four kinds share one MaxFormats budget. Within each kind, an element's position is
        // the index later b, c, f and l attributes use, so the order of elements matters.
        while (nextToken() == QXmlStreamReader::StartElement) {
            if (m_charFormats.size() + m_blockFormats.size() + m_tableFormats.size() +
                    m_listFormats.size() >=
                MaxFormats)
                fail(QStringLiteral("too many formats"));
            QString error;
            const QStringView name = m_xml.name();
            if (name == u"c") {
                QTextCharFormat format;
                if (!FormatCodec::decode(m_xml.attributes(), FormatClass::Char, format, error, {},
                                         m_version))
                    fail(error);
                checkCharFormat(format);
                m_charFormats.push_back(format);
            } else if (name == u"b") {
                QTextBlockFormat format;
                if (!FormatCodec::decode(m_xml.attributes(), FormatClass::Block, format, error, {},
                                         m_version))
                    fail(error);
                checkBlockFormat(format);
                m_blockFormats.push_back(format);
            } else if (name == u"t") {
                QTextTableFormat format;
                if (!FormatCodec::decode(m_xml.attributes(), FormatClass::Table, format, error, {},
                                         m_version))
                    fail(error);
                m_tableFormats.push_back(format);
            } else if (name == u"l" && m_version >= 3) {
                readListFormat();
            } else {
                fail(QStringLiteral("bad format"));
            }
            expectEnd();
        }
    }

    void readListFormat()
    {
        QTextListFormat format;
        QString error;
        if (!FormatCodec::decode(m_xml.attributes(), FormatClass::List, format, error, {},
                                 m_version))
            fail(error);
        // m_lists grows in step with m_listFormats, so an index valid for one is valid for the
        // other. The QTextList itself is made later, by the list's first item.
        m_listFormats.push_back(format);
        m_lists.push_back(nullptr);
    }

    void checkBlockFormat(QTextBlockFormat& format)
    {
        if (!format.hasProperty(TextMarks::ListRevision))
            return;
        // The stored id is replaced by the id the revision got in the target table; an id not
        // listed under revisions fails.
        auto it = m_revisionIds.constFind(format.intProperty(TextMarks::ListRevision));
        if (it == m_revisionIds.constEnd())
            fail(QStringLiteral("unknown revision"));
        format.setProperty(TextMarks::ListRevision, it.value());
    }

    // The paragraph at the cursor joins the list its "l" names, which the first item makes. A
    // list lives in one text: a header cannot continue the body's numbering.
    void readListItem(QTextCursor& cursor)
    {
        // Before version 3, or without an "l" attribute, the paragraph is not a list item. With no
        // list formats the upper bound is -1, so any "l" fails.
        if (m_version < 3 || !m_xml.attributes().hasAttribute(QLatin1String("l")))
            return;
        const int index = intAttribute("l", 0, int(m_lists.size()) - 1);
        QTextList*& list = m_lists[size_t(index)];
        if (!list) {
            // createList turns the cursor's paragraph into the list's first item; later items are
            // added to that same list.
            list = cursor.createList(m_listFormats[size_t(index)]);
        } else {
            // Lists are created in whichever document the first item lies in, so a later item in a
            // header, footer or other sheet is refused.
            if (list->document() != cursor.document())
                fail(QStringLiteral("list in two texts"));
            list->add(cursor.block());
        }
    }

    // Revision ids must name a listed record; image names a stored picture, so that layout never
    // goes looking for a file of that name.
    void checkCharFormat(QTextCharFormat& format)
    {
        if (format.hasProperty(TextMarks::RevisionId)) {
            auto it = m_revisionIds.constFind(TextMarks::revisionOf(format));
            if (it == m_revisionIds.constEnd())
                fail(QStringLiteral("unknown revision"));
            format.setProperty(TextMarks::RevisionId, it.value());
        }
        // The name is only recorded here; run() checks it against the stored pictures once the
        // images element has been read.
        if (format.hasProperty(QTextFormat::ImageName)) {
            const QString name = format.stringProperty(QTextFormat::ImageName);
            if (name.isEmpty() || name.size() > MaxNameLength)
                fail(QStringLiteral("bad image name"));
            m_referencedImages.insert(name);
        }
    }

    void readImages()
    {
        // The pixel total is summed over every image in the document, not per image.
        qint64 pixels = 0;
        while (nextToken() == QXmlStreamReader::StartElement) {
            if (m_xml.name() != u"img" || m_images.size() >= MaxImages)
                fail(QStringLiteral("bad image"));
            const QString name = textAttribute("n");
            if (m_images.contains(name))
                fail(QStringLiteral("image listed twice"));
            // Nested elements inside img make the parser report an error, which checkXmlError
            // turns into a failure.
            const QString data = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            checkXmlError();
            // With AbortOnBase64DecodingErrors, any character outside base64 gives a result that
            // tests false, instead of skipped bytes.
            auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(QStringLiteral("bad image data"));
            QBuffer buffer(&*decoded);
            buffer.open(QIODevice::ReadOnly);
            // The format is fixed to PNG and not guessed from the bytes, so data in any other
            // format fails to read.
            QImageReader reader(&buffer, "png");
            reader.setDecideFormatFromContent(false);
            // The size comes from the header before the pixels are decoded. The side and total
            // limits therefore apply before any large allocation.
            const QSize size = reader.size();
            if (!size.isValid() || size.isEmpty() || size.width() > MaxImageSide ||
                size.height() > MaxImageSide) {
                fail(QStringLiteral("bad image size"));
            }
            // The product of two ints is formed in qint64 because it can exceed the int range.
            pixels += qint64(size.width()) * size.height();
            if (pixels > MaxImagePixels)
                fail(QStringLiteral("images too large"));
            QImage image = reader.read();
            // A decoder that yields nothing, or a size other than the header's, counts as bad
            // data.
            if (image.isNull() || image.size() != size)
                fail(QStringLiteral("bad image data"));
            m_images.insert(name, image);
        }
    }

    void readSheets()
    {
        QSet<QString> names;
        // Sheet names must be unique within the document, and their count is capped at MaxSheets.
        while (nextToken() == QXmlStreamReader::StartElement) {
            if (m_xml.name() != u"sheet" || int(m_result.sheets.size()) >= MaxSheets)
                fail(QStringLiteral("bad sheet"));
            const QString name = textAttribute("n");
            if (names.contains(name))
                fail(QStringLiteral("sheet listed twice"));
            names.insert(name);
            // Undo is off while the sheet is built, so the loaded content is not one undoable
            // step. It is turned back on and the document marked unmodified at the end.
            auto text = EditorDocument::newSheetDocument();
            text->setUndoRedoEnabled(false);
            // Pictures are shared by name by all sheets.
            if (!m_result.pictures) {
                m_result.pictures = std::make_shared<PictureStore>();
                for (auto it = m_images.constBegin(); it != m_images.constEnd(); ++it)
                    m_result.pictures->insert(it.key(), it.value());
            }
            SheetText* sheet = SheetText::of(text.get());
            sheet->setPictures(m_result.pictures);

            // Page set-up, header, footer and objects come first, each at most once.
            auto token = nextToken();
            std::vector<PageObject> objects;
            if (m_version >= 2) {
                if (token == QXmlStreamReader::StartElement && m_xml.name() == u"page") {
                    sheet->setPageSetup(readPageSetup());
                    token = nextToken();
                }
                if (token == QXmlStreamReader::StartElement && m_xml.name() == u"header") {
                    readStory(sheet->ensureHeader());
                    token = nextToken();
                }
                if (token == QXmlStreamReader::StartElement && m_xml.name() == u"footer") {
                    readStory(sheet->ensureFooter());
                    token = nextToken();
                }
                if (token == QXmlStreamReader::StartElement && m_xml.name() == u"objects") {
                    objects = readObjects();
                    token = nextToken();
                }
            }
            QTextCursor cursor(text.get());
            // One edit block for the whole sheet: Qt then skips the per-insertion caret layout
            // and change bookkeeping, which otherwise dominate reading.
            cursor.beginEditBlock();
            readContainer(cursor, nullptr, 0, token);
            cursor.endEditBlock();
            // An anchored object must point inside the finished text, which is known only after
            // the body has been read.
            for (const PageObject& object : objects) {
                if (object.followsText && object.anchor >= text->characterCount())
                    fail(QStringLiteral("object anchored beyond the text"));
            }
            sheet->objects().restore(std::move(objects));
            text->setUndoRedoEnabled(true);
            text->setModified(false);
            m_result.sheets.push_back(Sheet{name, std::move(text)});
        }
        if (m_result.sheets.empty())
            fail(QStringLiteral("no sheet"));
    }

    // A missing flag counts as 0; any value other than 0 or 1 fails.
    bool flagAttribute(const char* name) { return intAttribute(name, 0, 1, 0) == 1; }

    // A missing colour gives the fallback; a present one must parse or the read fails.
    QColor colorAttribute(const char* name, const QColor& fallback)
    {
        const QStringView text = m_xml.attributes().value(QLatin1String(name));
        if (text.isNull())
            return fallback;
        QColor color;
        if (!FormatCodec::parseColor(text, color))
            fail(QStringLiteral("bad attribute %1").arg(QLatin1String(name)));
        return color;
    }

    PageSetup readPageSetup()
    {
        // Each missing attribute takes the default set-up's value. Each present one is bounded by
        // MaxSide, and isValid then checks the values together.
        const PageSetup defaults;
        PageSetup setup;
        setup.width = intAttribute("w", 0, PageSetup::MaxSide, defaults.width);
        setup.height = intAttribute("h", 0, PageSetup::MaxSide, defaults.height);
        setup.topMargin = intAttribute("t", 0, PageSetup::MaxSide, defaults.topMargin);
        setup.bottomMargin = intAttribute("b", 0, PageSetup::MaxSide, defaults.bottomMargin);
        setup.leftMargin = intAttribute("l", 0, PageSetup::MaxSide, defaults.leftMargin);
        setup.rightMargin = intAttribute("r", 0, PageSetup::MaxSide, defaults.rightMargin);
        setup.headerDistance = intAttribute("hd", 0, PageSetup::MaxSide, defaults.headerDistance);
        setup.footerDistance = intAttribute("fd", 0, PageSetup::MaxSide, defaults.footerDistance);
        if (!setup.isValid())
            fail(QStringLiteral("bad page set-up"));
        // The page element has no content, so its end element must follow at once.
        expectEnd();
        return setup;
    }

    // A header or footer: paragraphs and tables, like the sheet's own text.
    void readStory(StoryText* story)
    {
        story->setUndoRedoEnabled(false);
        QTextCursor cursor(story);
        cursor.beginEditBlock();
        readContainer(cursor, nullptr, 0);
        cursor.endEditBlock();
        story->setUndoRedoEnabled(true);
        story->setModified(false);
    }

    std::vector<PageObject> readObjects()
    {
        std::vector<PageObject> objects;
        const int limit = PageObjects::MaxCoordinate;
        // An object's id is its position plus one, so the first object gets id 1.
        while (nextToken() == QXmlStreamReader::StartElement) {
            if (m_xml.name() != u"o" || int(objects.size()) >= PageObjects::MaxObjects)
                fail(QStringLiteral("bad object"));
            PageObject o;
            o.id = int(objects.size()) + 1;
            const QStringView kind = m_xml.attributes().value(QLatin1String("k"));
            if (kind == u"p")
                o.kind = ObjectKind::Picture;
            else if (kind == u"l")
                o.kind = ObjectKind::Line;
            else if (kind == u"r")
                o.kind = ObjectKind::Rectangle;
            else
                fail(QStringLiteral("bad object kind"));
            if (m_xml.attributes().hasAttribute(QLatin1String("n")))
                o.name = textAttribute("n");
            // With "at" the object follows the text at that character position, checked against
            // the text length in readSheets. Otherwise it sits on page "pg".
            if (m_xml.attributes().hasAttribute(QLatin1String("at"))) {
                o.followsText = true;
                o.anchor = intAttribute("at", 0, std::numeric_limits<int>::max());
            } else {
                o.page = intAttribute("pg", 0, PageObjects::MaxObjects - 1);
            }
            o.box = QRect(intAttribute("x", -limit, limit), intAttribute("y", -limit, limit),
                          intAttribute("w", -limit, limit), intAttribute("h", -limit, limit));
            o.rising = flagAttribute("rise");
            // A picture reference is allowed only on a picture object and must name a stored
            // image. A picture object without "img" is accepted.
            if (m_xml.attributes().hasAttribute(QLatin1String("img"))) {
                o.picture = textAttribute("img");
                if (o.kind != ObjectKind::Picture || !m_images.contains(o.picture))
                    fail(QStringLiteral("bad object picture"));
            }
            // Absent pen and fill attributes take the values of a default-constructed PageObject.
            o.penWidth = intAttribute("pw", 0, PageObjects::MaxPenWidth, PageObject().penWidth);
            o.penColor = colorAttribute("pc", PageObject().penColor);
            o.fillColor = colorAttribute("fc", PageObject().fillColor);
            o.locked = flagAttribute("lock");
            o.behindText = flagAttribute("back");
            objects.push_back(o);
            expectEnd();
        }
        return objects;
    }

    // The c and f attributes are only bounded by MaxFormats when read. This is where the index is
    // checked against the char formats actually stored.
    const QTextCharFormat& charFormat(int index)
    {
        if (index < 0 || index >= int(m_charFormats.size()))
            fail(QStringLiteral("bad char format"));
        return m_charFormats[size_t(index)];
    }

    // Paragraphs and tables of the root frame or of a cell, up to the container's end element.
    // The cursor starts in the container's first, empty paragraph. A table must come after a
    // paragraph and be followed by one, the way Qt keeps them.
    void readContainer(QTextCursor& cursor, const QTextCharFormat* cellFormat, int depth,
                       QXmlStreamReader::TokenType first = QXmlStreamReader::NoToken)
    {
        // lastWasBlock enforces Qt's layout: a table must follow a paragraph, and a paragraph must
        // close the container.
        bool freshBlock = true; // the cursor's paragraph exists and is still empty
        bool firstInContainer = true;
        bool lastWasBlock = false;
        for (auto token = first != QXmlStreamReader::NoToken ? first : nextToken();
             token == QXmlStreamReader::StartElement; token = nextToken()) {
            const QStringView name = m_xml.name();
            if (name == u"p") {
                const int b = intAttribute("b", 0, int(m_blockFormats.size()) - 1);
                const QTextBlockFormat& blockFormat = m_blockFormats[size_t(b)];
                // The first paragraph of a cell takes the cell's char format, and its own "c"
                // attribute is not read. Every later paragraph names its own.
                const bool inheritsCell = cellFormat && firstInContainer;
                const QTextCharFormat& blockChar =
                    inheritsCell ? *cellFormat : charFormat(intAttribute("c", 0, MaxFormats));
                // The container's first paragraph, or the one Qt leaves after a table, already
                // exists and is empty, so it is reformatted rather than inserted after.
                if (freshBlock) {
                    cursor.setBlockFormat(blockFormat);
                    if (!inheritsCell)
                        cursor.setBlockCharFormat(blockChar);
                } else {
                    cursor.insertBlock(blockFormat, blockChar);
                }
                readListItem(cursor);
                readRuns(cursor);
                freshBlock = false;
                firstInContainer = false;
                lastWasBlock = true;
            } else if (name == u"table") {
                // Example: a table in the body is read at depth 1, and its cells' paragraphs are
                // read at depth 1 too. A table nested there is allowed only while depth stays
                // below MaxTableDepth.
                if (!lastWasBlock || depth >= MaxTableDepth)
                    fail(QStringLiteral("misplaced table"));
                readTable(cursor, depth + 1);
                // After readTable the cursor sits in the empty paragraph Qt keeps after every
                // table, which the next paragraph element reuses.
                freshBlock = true;
                lastWasBlock = false;
            } else {
                fail(QStringLiteral("paragraph or table expected"));
            }
        }
        // This also refuses an empty container, such as a cell with no paragraph.
        if (!lastWasBlock)
            fail(QStringLiteral("container must end with a paragraph"));
    }

    void readRuns(QTextCursor& cursor)
    {
        // The loop ends at the paragraph's end element; a paragraph with no runs stays empty.
        while (nextToken() == QXmlStreamReader::StartElement) {
            if (m_xml.name() != u"r")
                fail(QStringLiteral("run expected"));
            const QTextCharFormat& format = charFormat(intAttribute("f", 0, MaxFormats));
            // The text goes straight into the document, which keeps its own copy.
            QString raw;
            // Chosen at compile time: only the scanner has the in-place read, and QXmlStreamReader
            // takes the general path.
            if constexpr (std::is_same_v<Xml, StoredFormScanner>)
                raw = m_xml.readElementTextInPlace();
            else
                raw = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            checkXmlError();
            QString text;
            if (!FormatCodec::unescape(raw, text))
                fail(QStringLiteral("bad escape in text"));
            // Paragraph breaks are elements; a break character inside a run would make one
            // behind the format table's back.
            // Read-only: the text may share the scanner's copy, which a write would duplicate.
            for (QChar c : std::as_const(text)) {
                const char16_t u = c.unicode();
                if (u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1 || u == u'\n' ||
                    u == u'\r')
                    fail(QStringLiteral("break inside a run"));
            }
            // Each run is inserted with its own format at the cursor's end, so runs follow each
            // other in document order.
            cursor.insertText(text, format);
        }
    }

    void readTable(QTextCursor& cursor, int depth)
    {
        // The cell budget is shared by all tables in the document, nested ones included. Example:
        // a 100x100 table adds 10000 cells toward MaxTableCells.
        const int f = intAttribute("f", 0, int(m_tableFormats.size()) - 1);
        const int rows = intAttribute("rows", 1, MaxTableRows);
        const int cols = intAttribute("cols", 1, MaxTableColumns);
        m_tableCells += qint64(rows) * cols;
        if (m_tableCells > MaxTableCells)
            fail(QStringLiteral("too many table cells"));
        QTextTable* table = cursor.insertTable(rows, cols, m_tableFormats[size_t(f)]);
        // One flag per grid position marks whether a listed cell or its span already covers it.
        std::vector<bool> covered(size_t(rows) * size_t(cols), false);
        int lastCell = -1;
        while (nextToken() == QXmlStreamReader::StartElement) {
            if (m_xml.name() != u"cell")
                fail(QStringLiteral("cell expected"));
            const int r = intAttribute("r", 0, rows - 1);
            const int c = intAttribute("c", 0, cols - 1);
            const int rs = intAttribute("rs", 1, rows - r, 1);
            const int cs = intAttribute("cs", 1, cols - c, 1);
            // Cells must come in strictly increasing row-major order. Example: with 3 columns,
            // cell (1,0) has index 3, so the next cell needs an index above 3.
            if (r * cols + c <= lastCell)
                fail(QStringLiteral("cells out of order"));
            lastCell = r * cols + c;
            // Example: a cell at (0,0) with cs=2 covers (0,0) and (0,1), so a later cell at (0,1)
            // fails as overlapping. Grid positions no cell element covers keep the empty cells
            // insertTable made.
            for (int i = r; i < r + rs; ++i) {
                for (int j = c; j < c + cs; ++j) {
                    if (covered[size_t(i) * size_t(cols) + size_t(j)])
                        fail(QStringLiteral("overlapping cells"));
                    covered[size_t(i) * size_t(cols) + size_t(j)] = true;
                }
            }
            const QTextCharFormat& cellFormat = charFormat(intAttribute("f", 0, MaxFormats));
            // The span is bounded by the rs and cs ranges above, so the merge stays inside the
            // table.
            if (rs > 1 || cs > 1)
                table->mergeCells(r, c, rs, cs);
            QTextTableCell cell = table->cellAt(r, c);
            cell.setFormat(cellFormat);
            QTextCursor inCell = cell.firstCursorPosition();
            // The cell's content is read at the table's depth. A nested table there raises it
            // again via readContainer.
            readContainer(inCell, &cellFormat, depth);
        }
        // This moves the outer cursor past the table into the paragraph Qt keeps after it.
        cursor.setPosition(table->lastPosition() + 1);
    }

    Xml m_xml;
    RevisionTable* m_mergeInto;
    LoadedDocument m_result;
    std::set<QString> m_seenAuthors;
    // Maps a revision id as written in the text to the id of the same record in the target table.
    QHash<int, int> m_revisionIds;
    std::vector<QTextCharFormat> m_charFormats;
    std::vector<QTextBlockFormat> m_blockFormats;
    std::vector<QTextTableFormat> m_tableFormats;
    std::vector<QTextListFormat> m_listFormats;
    std::vector<QTextList*> m_lists; // made by their first item
    QSet<QString> m_referencedImages;
    QHash<QString, QImage> m_images;
    // Cells counted over every table read so far, checked against MaxTableCells.
    qint64 m_tableCells = 0;
    // Overwritten by run() with the root's version before any version-dependent step.
    int m_version = Version;
};

// Failure is caught here, but StoredFormScanner::Unfamiliar is not, so it reaches readOwnForm.
template <class Xml>
std::optional<LoadedDocument> readWith(const QString& text, QString* error,
                                       RevisionTable* mergeInto)
{
    // A merge must not leave half a document's records behind when it fails.
    RevisionTable scratch;
    // The reader merges into a copy, which replaces the caller's table only after a full
    // successful read. A failure leaves the caller's table as it was.
    if (mergeInto)
        scratch = *mergeInto;
    try {
        Reader<Xml> reader(text, mergeInto ? &scratch : nullptr);
        LoadedDocument result = reader.run();
        if (mergeInto)
            *mergeInto = std::move(scratch);
        return result;
    } catch (const Failure& failure) {
        if (error)
            *error = failure.reason;
        return std::nullopt;
    }
}

} // namespace

// Oversized text is refused before any parsing.
std::optional<LoadedDocument> read(const QString& text, QString* error, RevisionTable* mergeInto)
{
    if (text.size() > MaxInputChars) {
        if (error)
            *error = QStringLiteral("text too long");
        return std::nullopt;
    }
    // What the writer wrote goes through the quick scanner. Anything it does not know, and any
    // text that fails, is read again by QXmlStreamReader, so that what is accepted and every
    // refusal with its reason are the general reader's.
    if (auto result = readOwnForm(text, mergeInto))
        return result;
    return readWith<QXmlStreamReader>(text, error, mergeInto);
}

// Both a Failure and an Unfamiliar form give an empty result with no reason. read() then leaves
// the verdict and its reason to the general reader.
std::optional<LoadedDocument> readOwnForm(const QString& text, RevisionTable* mergeInto)
{
    if (text.size() > MaxInputChars)
        return std::nullopt;
    try {
        return readWith<StoredFormScanner>(text, nullptr, mergeInto);
    } catch (const StoredFormScanner::Unfamiliar&) {
        return std::nullopt;
    }
}

// Skips the quick scanner, so every text is judged by QXmlStreamReader alone, under the same
// length limit as read().
std::optional<LoadedDocument> readWithGeneralReader(const QString& text, QString* error,
                                                    RevisionTable* mergeInto)
{
    if (text.size() > MaxInputChars) {
        if (error)
            *error = QStringLiteral("text too long");
        return std::nullopt;
    }
    return readWith<QXmlStreamReader>(text, error, mergeInto);
}

} // namespace DocumentXml
