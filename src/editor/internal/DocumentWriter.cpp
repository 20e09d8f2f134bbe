/*
 * Turns one or more Qt text documents ("sheets") into a single XML text. Writer writes each
 * sheet's body into a private buffer: page setup, header and footer stories, page objects, then
 * frames, tables, paragraphs and runs. While it does so, it gathers every character, block, table
 * and list format it meets into numbered tables, along with the images and revision ids the body
 * refers to. finish then writes authors, revisions, formats and images ahead of the buffered body,
 * so each number in the body points to an entry that comes earlier in the output. Every addSheet
 * call must come before finish, because finish reads what the sheets gathered.
 */
#include "editor/internal/DocumentXml.h"
#include "editor/internal/FormatCodec.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/TextMarks.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QXmlStreamWriter>
#include <set>

using FormatCodec::FormatClass;

namespace DocumentXml {
namespace {

// Formats of one class in order of first use, deduplicated by their stored form so that two Qt
// formats differing only in unstored properties become one entry.
class FormatList
{
public:
    // Builds a key by joining each name=value pair with a unit separator, so {("b","1")} becomes
    // "b=1\x1f". An equal key returns the earlier number, and the same pairs in a different order
    // make a different key.
    int add(FormatCodec::Attributes attributes)
    {
        QString key;
        for (const auto& [name, value] : attributes)
            key += name + u'=' + value + u'\x1f';
        auto it = m_byKey.constFind(key);
        if (it != m_byKey.constEnd())
            return it.value();
        // Numbers are positions in m_entries, handed out as 0, 1, 2… in first-use order. writeList
        // emits entries in that order, so the nth stored element has number n.
        const int index = int(m_entries.size());
        m_entries.push_back(std::move(attributes));
        m_byKey.insert(key, index);
        return index;
    }
    const std::vector<FormatCodec::Attributes>& entries() const { return m_entries; }

private:
    // Stored forms by number; m_byKey maps each joined key back to its number.
    std::vector<FormatCodec::Attributes> m_entries;
    QHash<QString, int> m_byKey;
};

class Writer
{
public:
    // Only a reference to the revision table is held, so the table must outlive the Writer.
    explicit Writer(const RevisionTable& revisions) : m_revisions(revisions) {}

    void addSheet(QTextDocument* sheet, const QString& name)
    {
        m_body.writeStartElement(QStringLiteral("sheet"));
        m_body.writeAttribute(QStringLiteral("n"), FormatCodec::escape(name));
        if (const SheetText* pages = SheetText::of(sheet)) {
            writePageSetup(pages->pageSetup());
            writeStoryElement(QStringLiteral("header"), pages->header());
            writeStoryElement(QStringLiteral("footer"), pages->footer());
            // The header and footer stories each set m_sheetForImages to themselves, so it is
            // reset here before picture objects look up images in the sheet's own resources.
            m_sheetForImages = sheet;
            writeObjects(pages->objects());
        }
        // Written last, after the page set-up and objects. writeStory resets the format maps,
        // because format indices belong to one document.
        writeStory(sheet);
        m_body.writeEndElement();
    }

    QString finish(int active)
    {
        QString out;
        out.reserve(m_bodyText.size() + 4096);
        QXmlStreamWriter w(&out);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("larkwell-document"));
        // A text without lists stays readable by programs that know no lists yet.
        const bool usesLists = !m_lists.empty() || m_listRevisions;
        w.writeAttribute(QStringLiteral("version"), QString::number(usesLists ? Version : 2));
        writeAuthors(w);
        writeRevisions(w);
        writeFormats(w);
        writeImages(w);
        w.writeStartElement(QStringLiteral("sheets"));
        w.writeAttribute(QStringLiteral("active"), QString::number(active));
        w.writeCharacters(QString()); // closes the start tag so the body can follow as is
        // The body is appended straight to the string w writes into. w still has the root and
        // sheets elements open, so the two writeEndElement calls close them after the body.
        out += m_bodyText;
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
        return out;
    }

private:
    void writeStory(QTextDocument* story)
    {
        // Qt keeps each distinct format once per document; map those indices, not each run.
        m_docFormats = story->allFormats();
        // The caches are sized to this story's format count, with -1 meaning not yet mapped. They
        // must be refilled for each story because an index names a different format in another
        // document.
        m_charMap.assign(size_t(m_docFormats.size()), -1);
        m_blockMap.assign(size_t(m_docFormats.size()), -1);
        m_sheetForImages = story;
        writeFrame(story->rootFrame(), false);
    }

    void writeStoryElement(const QString& element, StoryText* story)
    {
        // A missing or blank header or footer writes no element at all.
        if (!story || story->isBlank())
            return;
        m_body.writeStartElement(element);
        writeStory(story);
        m_body.writeEndElement();
    }

    void writePageSetup(const PageSetup& setup)
    {
        // A setup equal to the default-constructed one writes no page element.
        if (setup == PageSetup())
            return;
        m_body.writeStartElement(QStringLiteral("page"));
        const std::pair<const char*, int> values[] = {
            {"w", setup.width},           {"h", setup.height},         {"t", setup.topMargin},
            {"b", setup.bottomMargin},    {"l", setup.leftMargin},     {"r", setup.rightMargin},
            {"hd", setup.headerDistance}, {"fd", setup.footerDistance}};
        for (const auto& [attribute, value] : values)
            m_body.writeAttribute(QLatin1String(attribute), QString::number(value));
        m_body.writeEndElement();
    }

    void writeObjects(const PageObjects& pageObjects)
    {
        if (pageObjects.isEmpty())
            return;
        // Pen width and pen colour are written only when they differ from a default-constructed
        // object, and fill colour only when it is not fully transparent.
        const PageObject defaults;
        m_body.writeStartElement(QStringLiteral("objects"));
        for (const PageObject& o : pageObjects.snapshot()) {
            m_body.writeStartElement(QStringLiteral("o"));
            // Any kind other than Line or Rectangle is written as "p".
            const char* kind = o.kind == ObjectKind::Line        ? "l"
                               : o.kind == ObjectKind::Rectangle ? "r"
                                                                 : "p";
            m_body.writeAttribute(QStringLiteral("k"), QLatin1String(kind));
            if (!o.name.isEmpty())
                m_body.writeAttribute(QStringLiteral("n"), FormatCodec::escape(o.name));
            auto number = [&](const char* attribute, int value) {
                m_body.writeAttribute(QLatin1String(attribute), QString::number(value));
            };
            auto flag = [&](const char* attribute, bool value) {
                if (value)
                    m_body.writeAttribute(QLatin1String(attribute), QStringLiteral("1"));
            };
            // An object either follows the text and stores its anchor, or stays on a page and
            // stores the page number, never both.
            if (o.followsText)
                number("at", o.anchor);
            else
                number("pg", o.page);
            number("x", o.box.x());
            number("y", o.box.y());
            number("w", o.box.width());
            number("h", o.box.height());
            flag("rise", o.rising);
            // noteImage also stores the picture data. A picture whose image the sheet lacks is
            // written without an img attribute.
            if (o.kind == ObjectKind::Picture && noteImage(o.picture))
                m_body.writeAttribute(QStringLiteral("img"), FormatCodec::escape(o.picture));
            if (o.penWidth != defaults.penWidth)
                number("pw", o.penWidth);
            if (o.penColor != defaults.penColor)
                m_body.writeAttribute(QStringLiteral("pc"), FormatCodec::colorText(o.penColor));
            if (o.fillColor.alpha() != 0)
                m_body.writeAttribute(QStringLiteral("fc"), FormatCodec::colorText(o.fillColor));
            flag("lock", o.locked);
            flag("back", o.behindText);
            m_body.writeEndElement();
        }
        m_body.writeEndElement();
    }

    void writeFrame(QTextFrame* frame, bool inCell)
    {
        bool firstBlock = true;
        // Child frames and blocks come in document order. Tables become table elements, while
        // other frames are flattened into their paragraphs.
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    writeTable(table);
                else
                    writeFrame(child, false); // plain frames are kept as their paragraphs
                continue;
            }
            writeBlock(it.currentBlock(), inCell && firstBlock);
            firstBlock = false;
        }
    }

    void writeTable(QTextTable* table)
    {
        m_body.writeStartElement(QStringLiteral("table"));
        // The table's format goes into the table format list, and f holds its number there.
        m_body.writeAttribute(QStringLiteral("f"), QString::number(m_tables.add(FormatCodec::encode(
                                                       table->format(), FormatClass::Table))));
        m_body.writeAttribute(QStringLiteral("rows"), QString::number(table->rows()));
        m_body.writeAttribute(QStringLiteral("cols"), QString::number(table->columns()));
        // The full grid is walked, and each cell's origin is written once. For example, a cell
        // spanning columns 0 and 1 of row 0 is written at (0,0) with cs=2 and skipped at (0,1).
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // covered by a merged cell
                m_body.writeStartElement(QStringLiteral("cell"));
                m_body.writeAttribute(QStringLiteral("r"), QString::number(r));
                m_body.writeAttribute(QStringLiteral("c"), QString::number(c));
                if (cell.rowSpan() > 1)
                    m_body.writeAttribute(QStringLiteral("rs"), QString::number(cell.rowSpan()));
                if (cell.columnSpan() > 1)
                    m_body.writeAttribute(QStringLiteral("cs"), QString::number(cell.columnSpan()));
                // A cell format is filed in the character format list, so this f is a number in
                // the c table.
                m_body.writeAttribute(QStringLiteral("f"),
                                      QString::number(charFormat(cell.format())));
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    // A cell's frame iterator yields its blocks and nested tables.
                    if (QTextFrame* child = it.currentFrame()) {
                        if (auto* inner = qobject_cast<QTextTable*>(child))
                            writeTable(inner);
                        else
                            writeFrame(child, false);
                    } else {
                        // The block that starts at the cell's first position is written without
                        // its own c attribute.
                        writeBlock(it.currentBlock(),
                                   it.currentBlock().position() == cell.firstPosition());
                    }
                }
                m_body.writeEndElement();
            }
        }
        m_body.writeEndElement();
    }

    void writeBlock(const QTextBlock& block, bool firstInCell)
    {
        m_body.writeStartElement(QStringLiteral("p"));
        m_body.writeAttribute(QStringLiteral("b"),
                              QString::number(blockFormat(block.blockFormatIndex())));
        // The first paragraph of a cell takes its character format from the cell itself.
        if (!firstInCell)
            m_body.writeAttribute(QStringLiteral("c"),
                                  QString::number(charFormat(block.charFormatIndex())));
        // This must come before any run is written, because it adds an attribute to the open p
        // element.
        writeListItem(block);
        // -1 means no run has started yet, so an empty paragraph writes no r element.
        int runFormat = -1;
        QString runText;
        auto flush = [&] {
            if (runFormat < 0)
                return;
            m_body.writeStartElement(QStringLiteral("r"));
            m_body.writeAttribute(QStringLiteral("f"), QString::number(runFormat));
            m_body.writeCharacters(FormatCodec::escape(runText));
            m_body.writeEndElement();
            runText.clear();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int format = charFormat(fragment.charFormatIndex());
            if (format != runFormat) {
                flush();
                runFormat = format;
            }
            runText += fragment.text();
        }
        flush();
        m_body.writeEndElement();
    }

    // A list item names its list: lists are numbered in the order they are first met, each
    // stored once with its format, so that items of one list keep counting on across other
    // paragraphs and two lists of the same format stay two.
    void writeListItem(const QTextBlock& block)
    {
        QTextList* list = block.textList();
        if (!list)
            return;
        auto it = m_listIndex.constFind(list);
        if (it == m_listIndex.constEnd()) {
            // A list met for the first time gets the next number, and its format is stored without
            // deduplication, so two lists with equal formats stay distinct.
            it = m_listIndex.insert(list, int(m_lists.size()));
            m_lists.push_back(FormatCodec::encode(list->format(), FormatClass::List));
        }
        m_body.writeAttribute(QStringLiteral("l"), QString::number(it.value()));
    }

    int charFormat(int docIndex)
    {
        // An index outside this story's formats maps to the default character format.
        if (docIndex < 0 || docIndex >= int(m_charMap.size()))
            return charFormat(QTextCharFormat());
        int& mapped = m_charMap[size_t(docIndex)];
        // The first use of a document index encodes it through the QTextFormat overload; later
        // runs reuse the cached number.
        if (mapped < 0)
            mapped = charFormat(m_docFormats[docIndex]);
        return mapped;
    }

    int charFormat(QTextFormat format)
    {
        const int revision = TextMarks::revisionOf(format);
        // A revision id missing from the table is cleared, so the text never names an absent
        // record. A found id is kept for writeRevisions.
        if (revision != 0) {
            if (m_revisions.find(revision))
                m_usedRevisions.insert(revision);
            else
                format.clearProperty(TextMarks::RevisionId);
        }
        const QString image = format.stringProperty(QTextFormat::ImageName);
        // An image name with no picture behind it is dropped from the format.
        if (!image.isEmpty() && !noteImage(image))
            format.clearProperty(QTextFormat::ImageName);
        return m_chars.add(FormatCodec::encode(format, FormatClass::Char));
    }

    int blockFormat(int docIndex)
    {
        if (docIndex < 0 || docIndex >= int(m_blockMap.size()))
            return m_blocks.add({});
        int& mapped = m_blockMap[size_t(docIndex)];
        if (mapped < 0)
            mapped = m_blocks.add(
                FormatCodec::encode(noteListRevision(m_docFormats[docIndex]), FormatClass::Block));
        return mapped;
    }

    // A paragraph's list mark keeps its revision record, or goes when the record is gone.
    QTextFormat noteListRevision(QTextFormat format)
    {
        // A list-mark revision that is kept also forces version 3 in finish through
        // m_listRevisions.
        const int revision = format.intProperty(TextMarks::ListRevision);
        if (revision != 0) {
            if (m_revisions.find(revision)) {
                m_usedRevisions.insert(revision);
                m_listRevisions = true;
            } else {
                format.clearProperty(TextMarks::ListRevision);
            }
        }
        return format;
    }

    // Keeps the picture behind an image name; false when the sheet has none under that name.
    bool noteImage(const QString& name)
    {
        // A name already stored is accepted without loading its picture again.
        if (m_images.contains(name))
            return true;
        const QVariant resource =
            m_sheetForImages->resource(QTextDocument::ImageResource, QUrl(name));
        // The resource may be held as a QPixmap or as a QImage; both are read as a QImage.
        QImage image = resource.typeId() == QMetaType::QPixmap ? resource.value<QPixmap>().toImage()
                                                               : resource.value<QImage>();
        if (image.isNull())
            return false;
        // One pixel format, so that writing a picture that was read gives the same bytes.
        image = image.convertToFormat(QImage::Format_ARGB32);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The picture is kept as base64 PNG text, and its name is kept in m_imageOrder so output
        // follows first use.
        m_images.insert(name, QString::fromLatin1(png.toBase64()));
        m_imageOrder.push_back(name);
        return true;
    }

    void writeAuthors(QXmlStreamWriter& w)
    {
        // Every author in the colour table is written, whether or not a used revision names them.
        if (m_revisions.colors().empty())
            return;
        w.writeStartElement(QStringLiteral("authors"));
        for (const auto& [author, colors] : m_revisions.colors()) {
            w.writeStartElement(QStringLiteral("a"));
            w.writeAttribute(QStringLiteral("n"), FormatCodec::escape(author));
            w.writeAttribute(QStringLiteral("ins"), QString::number(colors.insertColor));
            w.writeAttribute(QStringLiteral("del"), QString::number(colors.deleteColor));
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    void writeRevisions(QXmlStreamWriter& w)
    {
        if (m_usedRevisions.empty())
            return;
        w.writeStartElement(QStringLiteral("revisions"));
        // The set yields ids in ascending order, and each id was inserted only after find
        // succeeded, so find returns a record here.
        for (int id : m_usedRevisions) {
            const RevisionRecord& record = *m_revisions.find(id);
            w.writeStartElement(QStringLiteral("r"));
            w.writeAttribute(QStringLiteral("id"), QString::number(id));
            w.writeAttribute(QStringLiteral("a"), FormatCodec::escape(record.author));
            w.writeAttribute(QStringLiteral("k"), record.kind == RevisionKind::Delete
                                                      ? QStringLiteral("d")
                                                      : QStringLiteral("i"));
            w.writeAttribute(QStringLiteral("t0"), record.first.toString(Qt::ISODate));
            w.writeAttribute(QStringLiteral("t1"), record.last.toString(Qt::ISODate));
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    static void writeList(QXmlStreamWriter& w, const QString& element, const FormatList& list)
    {
        for (const FormatCodec::Attributes& attributes : list.entries()) {
            w.writeStartElement(element);
            for (const auto& [name, value] : attributes)
                w.writeAttribute(name, value);
            w.writeEndElement();
        }
    }

    void writeFormats(QXmlStreamWriter& w)
    {
        // Groups come in the order c, b, t, l, and within each group an element's position is the
        // number that runs, paragraphs, tables and list items refer to.
        w.writeStartElement(QStringLiteral("formats"));
        writeList(w, QStringLiteral("c"), m_chars);
        writeList(w, QStringLiteral("b"), m_blocks);
        writeList(w, QStringLiteral("t"), m_tables);
        for (const FormatCodec::Attributes& attributes : m_lists) {
            w.writeStartElement(QStringLiteral("l"));
            for (const auto& [name, value] : attributes)
                w.writeAttribute(name, value);
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    void writeImages(QXmlStreamWriter& w)
    {
        if (m_imageOrder.empty())
            return;
        w.writeStartElement(QStringLiteral("images"));
        // Image content is the base64 PNG text stored by noteImage.
        for (const QString& name : m_imageOrder) {
            w.writeStartElement(QStringLiteral("img"));
            w.writeAttribute(QStringLiteral("n"), FormatCodec::escape(name));
            w.writeCharacters(m_images.value(name));
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    const RevisionTable& m_revisions;
    QString m_bodyText;
    // Declared after m_bodyText so the string exists before the writer is bound to it.
    QXmlStreamWriter m_body{&m_bodyText};
    // Formats of the story being written, indexed by Qt's per-document format index.
    QList<QTextFormat> m_docFormats;
    std::vector<int> m_charMap;
    std::vector<int> m_blockMap;
    QTextDocument* m_sheetForImages = nullptr;
    FormatList m_chars;
    FormatList m_blocks;
    FormatList m_tables;
    // Keyed by the QTextList object, so items of one list share a number even with other
    // paragraphs between them.
    QHash<const QTextList*, int> m_listIndex;
    std::vector<FormatCodec::Attributes> m_lists;
    // Set when any paragraph keeps a list-mark revision.
    bool m_listRevisions = false;
    // Revision ids referred to by the written text; only these get revision records.
    std::set<int> m_usedRevisions;
    // Image name to base64 PNG; m_imageOrder keeps the order names were first met.
    QHash<QString, QString> m_images;
    std::vector<QString> m_imageOrder;
};

} // namespace

QString write(const EditorDocument& document)
{
    // All sheets are written in order, and the document's active index is stored on the sheets
    // element.
    Writer writer(document.revisions());
    for (int i = 0; i < document.sheetCount(); ++i)
        writer.addSheet(document.sheet(i), document.sheetName(i));
    return writer.finish(document.activeIndex());
}

QString writeSheet(QTextDocument* sheet, const QString& name, const RevisionTable& revisions)
{
    // The single sheet is stored as sheet 0 and marked active, with only the revisions it uses.
    Writer writer(revisions);
    writer.addSheet(sheet, name);
    return writer.finish(0);
}

} // namespace DocumentXml
