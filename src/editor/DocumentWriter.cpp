/*
 * Serialises an EditorDocument, or a single sheet, to XML. A Writer first writes each sheet's page
 * setup, header, footer, page objects and text into a separate body buffer. While doing so it
 * collects the character, block and table formats, the pictures and the revision ids that the text
 * uses. finish then writes the document head: the authors, the used revisions, the shared format
 * lists and the pictures. It then appends the body buffer inside the sheets element, so all sheets
 * share one set of formats and pictures, and paragraphs, runs and tables refer to formats by their
 * index in those lists.
 */
#include "editor/DocumentXml.h"
#include "editor/FormatCodec.h"
#include "editor/SheetText.h"
#include "editor/TextMarks.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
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
    // Builds a key from every name and value with separators, so an equal attribute sequence
    // returns the earlier index. The same attributes in another order form a different key. E.g.
    // adding {b=1} twice yields index 0 both times.
    int add(FormatCodec::Attributes attributes)
    {
        QString key;
        for (const auto& [name, value] : attributes)
            key += name + u'=' + value + u'\x1f';
        auto it = byKey_.constFind(key);
        if (it != byKey_.constEnd())
            return it.value();
        const int index = int(entries_.size());
        entries_.push_back(std::move(attributes));
        byKey_.insert(key, index);
        return index;
    }
    const std::vector<FormatCodec::Attributes>& entries() const { return entries_; }

private:
    // Keeps first-use order, which is the order writeList emits and the index the body refers to.
    std::vector<FormatCodec::Attributes> entries_;
    QHash<QString, int> byKey_;
};

class Writer
{
public:
    // The revision table is held by reference and must outlive the writer.
    explicit Writer(const RevisionTable& revisions) : revisions_(revisions) {}

    // Called once per sheet; each call appends a sheet element to the body buffer and extends the
    // shared format, picture and revision sets.
    void addSheet(QTextDocument* sheet, const QString& name)
    {
        body_.writeStartElement(QStringLiteral("sheet"));
        body_.writeAttribute(QStringLiteral("n"), FormatCodec::escape(name));
        if (const SheetText* pages = SheetText::of(sheet)) {
            writePageSetup(pages->pageSetup());
            writeStoryElement(QStringLiteral("header"), pages->header());
            writeStoryElement(QStringLiteral("footer"), pages->footer());
            // Writing the header and footer pointed picture lookup at those stories; the page
            // objects' pictures are looked up in the sheet itself.
            sheetForImages_ = sheet;
            writeObjects(pages->objects());
        }
        writeStory(sheet);
        body_.writeEndElement();
    }

    // The head sections are written only now because the body pass is what fills the format lists,
    // pictures and used revisions they contain.
    QString finish(int active)
    {
        QString out;
        out.reserve(bodyText_.size() + 4096);
        QXmlStreamWriter w(&out);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("larkwell-document"));
        w.writeAttribute(QStringLiteral("version"), QString::number(Version));
        writeAuthors(w);
        writeRevisions(w);
        writeFormats(w);
        writeImages(w);
        w.writeStartElement(QStringLiteral("sheets"));
        w.writeAttribute(QStringLiteral("active"), QString::number(active));
        w.writeCharacters(QString()); // closes the start tag so the body can follow as is
        // The body was produced by its own writer, so it is appended verbatim after the closed
        // start tag and is not escaped a second time.
        out += bodyText_;
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
        return out;
    }

private:
    // Format indices are per QTextDocument, so each story (header, footer, main text) starts with
    // fresh maps in which -1 marks an index not yet encoded. The shared FormatLists keep the
    // written indices consistent across stories.
    void writeStory(QTextDocument* story)
    {
        // Qt keeps each distinct format once per document; map those indices, not each run.
        docFormats_ = story->allFormats();
        charMap_.assign(size_t(docFormats_.size()), -1);
        blockMap_.assign(size_t(docFormats_.size()), -1);
        sheetForImages_ = story;
        writeFrame(story->rootFrame(), false);
    }

    void writeStoryElement(const QString& element, StoryText* story)
    {
        // An absent or blank header or footer writes no element at all.
        if (!story || story->isBlank())
            return;
        body_.writeStartElement(element);
        writeStory(story);
        body_.writeEndElement();
    }

    void writePageSetup(const PageSetup& setup)
    {
        // A default page setup writes nothing; any other setup writes all eight values.
        if (setup == PageSetup())
            return;
        body_.writeStartElement(QStringLiteral("page"));
        const std::pair<const char*, int> values[] = {
            {"w", setup.width},           {"h", setup.height},         {"t", setup.topMargin},
            {"b", setup.bottomMargin},    {"l", setup.leftMargin},     {"r", setup.rightMargin},
            {"hd", setup.headerDistance}, {"fd", setup.footerDistance}};
        for (const auto& [attribute, value] : values)
            body_.writeAttribute(QLatin1String(attribute), QString::number(value));
        body_.writeEndElement();
    }

    void writeObjects(const PageObjects& pageObjects)
    {
        if (pageObjects.isEmpty())
            return;
        const PageObject defaults;
        body_.writeStartElement(QStringLiteral("objects"));
        for (const PageObject& o : pageObjects.snapshot()) {
            body_.writeStartElement(QStringLiteral("o"));
            // Any kind other than Line or Rectangle is written as a picture.
            const char* kind = o.kind == ObjectKind::Line        ? "l"
                               : o.kind == ObjectKind::Rectangle ? "r"
                                                                 : "p";
            body_.writeAttribute(QStringLiteral("k"), QLatin1String(kind));
            if (!o.name.isEmpty())
                body_.writeAttribute(QStringLiteral("n"), FormatCodec::escape(o.name));
            auto number = [&](const char* attribute, int value) {
                body_.writeAttribute(QLatin1String(attribute), QString::number(value));
            };
            auto flag = [&](const char* attribute, bool value) {
                if (value)
                    body_.writeAttribute(QLatin1String(attribute), QStringLiteral("1"));
            };
            // An object that follows the text stores its anchor position, otherwise its page
            // number, never both.
            if (o.followsText)
                number("at", o.anchor);
            else
                number("pg", o.page);
            number("x", o.box.x());
            number("y", o.box.y());
            number("w", o.box.width());
            number("h", o.box.height());
            flag("rise", o.rising);
            // A picture whose image cannot be found gets no img attribute, so the file names only
            // pictures it contains.
            if (o.kind == ObjectKind::Picture && noteImage(o.picture))
                body_.writeAttribute(QStringLiteral("img"), FormatCodec::escape(o.picture));
            // Pen width and colour are written only when they differ from a default PageObject,
            // and a fully transparent fill is left out.
            if (o.penWidth != defaults.penWidth)
                number("pw", o.penWidth);
            if (o.penColor != defaults.penColor)
                body_.writeAttribute(QStringLiteral("pc"), FormatCodec::colorText(o.penColor));
            if (o.fillColor.alpha() != 0)
                body_.writeAttribute(QStringLiteral("fc"), FormatCodec::colorText(o.fillColor));
            flag("lock", o.locked);
            flag("back", o.behindText);
            body_.writeEndElement();
        }
        body_.writeEndElement();
    }

    // Nested plain frames are flattened into the paragraph stream; only tables keep an element of
    // their own.
    void writeFrame(QTextFrame* frame, bool inCell)
    {
        bool firstBlock = true;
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
        body_.writeStartElement(QStringLiteral("table"));
        body_.writeAttribute(
            QStringLiteral("f"),
            QString::number(tables_.add(FormatCodec::encode(table->format(), FormatClass::Table))));
        body_.writeAttribute(QStringLiteral("rows"), QString::number(table->rows()));
        body_.writeAttribute(QStringLiteral("cols"), QString::number(table->columns()));
        // Walks every grid position; at positions covered by a merged cell Qt returns the spanning
        // cell. E.g. a cell at (0,0) spanning two columns comes back at (0,1) with column 0, so
        // that position is skipped and the cell is written once.
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // covered by a merged cell
                body_.writeStartElement(QStringLiteral("cell"));
                body_.writeAttribute(QStringLiteral("r"), QString::number(r));
                body_.writeAttribute(QStringLiteral("c"), QString::number(c));
                if (cell.rowSpan() > 1)
                    body_.writeAttribute(QStringLiteral("rs"), QString::number(cell.rowSpan()));
                if (cell.columnSpan() > 1)
                    body_.writeAttribute(QStringLiteral("cs"), QString::number(cell.columnSpan()));
                // The cell format is stored in the character format list.
                body_.writeAttribute(QStringLiteral("f"),
                                     QString::number(charFormat(cell.format())));
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    // A cell's frame iterator yields its blocks and nested tables.
                    if (QTextFrame* child = it.currentFrame()) {
                        if (auto* inner = qobject_cast<QTextTable*>(child))
                            writeTable(inner);
                        else
                            writeFrame(child, false);
                    } else {
                        // Only the block at the cell's first position counts as the first
                        // paragraph and so leaves out its c attribute.
                        writeBlock(it.currentBlock(),
                                   it.currentBlock().position() == cell.firstPosition());
                    }
                }
                body_.writeEndElement();
            }
        }
        body_.writeEndElement();
    }

    void writeBlock(const QTextBlock& block, bool firstInCell)
    {
        body_.writeStartElement(QStringLiteral("p"));
        body_.writeAttribute(QStringLiteral("b"),
                             QString::number(blockFormat(block.blockFormatIndex())));
        // The first paragraph of a cell takes its character format from the cell itself.
        if (!firstInCell)
            body_.writeAttribute(QStringLiteral("c"),
                                 QString::number(charFormat(block.charFormatIndex())));
        // Adjacent fragments are merged by their list index, not Qt's: fragments with document
        // formats 3 and 7 that both map to entry 5 become one run. An empty paragraph writes no
        // run, since flush does nothing while runFormat is still -1.
        int runFormat = -1;
        QString runText;
        auto flush = [&] {
            if (runFormat < 0)
                return;
            body_.writeStartElement(QStringLiteral("r"));
            body_.writeAttribute(QStringLiteral("f"), QString::number(runFormat));
            body_.writeCharacters(FormatCodec::escape(runText));
            body_.writeEndElement();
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
        body_.writeEndElement();
    }

    // Encodes each document format at most once per story and caches its list index; an index
    // outside the story's formats falls back to the default character format.
    int charFormat(int docIndex)
    {
        if (docIndex < 0 || docIndex >= int(charMap_.size()))
            return charFormat(QTextCharFormat());
        int& mapped = charMap_[size_t(docIndex)];
        if (mapped < 0)
            mapped = charFormat(docFormats_[docIndex]);
        return mapped;
    }

    // The format arrives by copy, so clearing properties changes only what is written, not the
    // document. A revision id missing from the table is dropped so the file never refers to an
    // unlisted revision; found ids are recorded for writeRevisions.
    int charFormat(QTextFormat format)
    {
        const int revision = TextMarks::revisionOf(format);
        if (revision != 0) {
            if (revisions_.find(revision))
                usedRevisions_.insert(revision);
            else
                format.clearProperty(TextMarks::RevisionId);
        }
        const QString image = format.stringProperty(QTextFormat::ImageName);
        // An image name whose picture cannot be resolved is removed from the written format.
        if (!image.isEmpty() && !noteImage(image))
            format.clearProperty(QTextFormat::ImageName);
        return chars_.add(FormatCodec::encode(format, FormatClass::Char));
    }

    int blockFormat(int docIndex)
    {
        // An out-of-range index maps to an empty attribute set, which is deduplicated like any
        // other entry.
        if (docIndex < 0 || docIndex >= int(blockMap_.size()))
            return blocks_.add({});
        int& mapped = blockMap_[size_t(docIndex)];
        if (mapped < 0)
            mapped = blocks_.add(FormatCodec::encode(docFormats_[docIndex], FormatClass::Block));
        return mapped;
    }

    // Keeps the picture behind an image name; false when the sheet has none under that name.
    bool noteImage(const QString& name)
    {
        // Each name is looked up and encoded once; later calls hit the cache.
        if (images_.contains(name))
            return true;
        // Resolved against the story being written, which writeStory or addSheet sets before any
        // call gets here.
        const QVariant resource =
            sheetForImages_->resource(QTextDocument::ImageResource, QUrl(name));
        // The resource may be stored as a QPixmap or a QImage; both end up as a QImage.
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
        // Stored as base64 PNG text, ready to be written as element content.
        images_.insert(name, QString::fromLatin1(png.toBase64()));
        // QHash has no stable order, so this list keeps first-use order for writeImages.
        imageOrder_.push_back(name);
        return true;
    }

    void writeAuthors(QXmlStreamWriter& w)
    {
        // Every author with colours is written, whether or not a used revision names them.
        if (revisions_.colors().empty())
            return;
        w.writeStartElement(QStringLiteral("authors"));
        for (const auto& [author, colors] : revisions_.colors()) {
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
        if (usedRevisions_.empty())
            return;
        w.writeStartElement(QStringLiteral("revisions"));
        // std::set yields ids in ascending order. Dereferencing find is valid because charFormat
        // inserts only ids the table found.
        for (int id : usedRevisions_) {
            const RevisionRecord& record = *revisions_.find(id);
            w.writeStartElement(QStringLiteral("r"));
            w.writeAttribute(QStringLiteral("id"), QString::number(id));
            w.writeAttribute(QStringLiteral("a"), FormatCodec::escape(record.author));
            // Any kind other than Delete is written as an insertion.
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
        // Always written, even when empty; positions in these lists are the indices that the f, b
        // and c attributes in the body refer to.
        w.writeStartElement(QStringLiteral("formats"));
        writeList(w, QStringLiteral("c"), chars_);
        writeList(w, QStringLiteral("b"), blocks_);
        writeList(w, QStringLiteral("t"), tables_);
        w.writeEndElement();
    }

    void writeImages(QXmlStreamWriter& w)
    {
        if (imageOrder_.empty())
            return;
        w.writeStartElement(QStringLiteral("images"));
        for (const QString& name : imageOrder_) {
            w.writeStartElement(QStringLiteral("img"));
            w.writeAttribute(QStringLiteral("n"), FormatCodec::escape(name));
            w.writeCharacters(images_.value(name));
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    const RevisionTable& revisions_;
    QString bodyText_;
    // Declared after bodyText_, so the string exists before the writer that targets it is
    // constructed.
    QXmlStreamWriter body_{&bodyText_};
    QList<QTextFormat> docFormats_;
    std::vector<int> charMap_;
    std::vector<int> blockMap_;
    QTextDocument* sheetForImages_ = nullptr;
    FormatList chars_;
    FormatList blocks_;
    FormatList tables_;
    std::set<int> usedRevisions_;
    QHash<QString, QString> images_;
    std::vector<QString> imageOrder_;
};

} // namespace

// One writer serves all sheets, so formats and pictures used on several sheets are stored once.
QString write(const EditorDocument& document)
{
    Writer writer(document.revisions());
    for (int i = 0; i < document.sheetCount(); ++i)
        writer.addSheet(document.sheet(i), document.sheetName(i));
    return writer.finish(document.activeIndex());
}

// Writes one sheet as a one-sheet document whose active index is 0.
QString writeSheet(QTextDocument* sheet, const QString& name, const RevisionTable& revisions)
{
    Writer writer(revisions);
    writer.addSheet(sheet, name);
    return writer.finish(0);
}

} // namespace DocumentXml
