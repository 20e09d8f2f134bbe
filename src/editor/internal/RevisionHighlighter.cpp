#include "editor/internal/RevisionHighlighter.h"

#include "editor/internal/RevisionTable.h"
#include "editor/internal/TextMarks.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <map>
#include <vector>

namespace {

using Ranges = QList<QTextLayout::FormatRange>;

// The revision a character format stands for, looked up once per format of a pass: a long record
// has thousands of fragments but only a handful of formats.
class MarkCache
{
public:
    explicit MarkCache(const RevisionTable& table) : m_table(table) {}

    const RevisionRecord* recordOf(const QTextFragment& fragment)
    {
        const int index = fragment.charFormatIndex();
        if (index < 0)
            return nullptr;
        int& id = slot(m_known, index);
        if (id == Unknown)
            id = TextMarks::revisionOf(fragment.charFormat());
        return m_table.find(id);
    }

    // The revision of a paragraph made a list item while tracking, looked up once per paragraph
    // format of a pass.
    const RevisionRecord* listRecordOf(const QTextBlock& block)
    {
        const int index = block.blockFormatIndex();
        if (index < 0)
            return nullptr;
        int& id = slot(m_knownLists, index);
        if (id == Unknown)
            id = block.blockFormat().intProperty(TextMarks::ListRevision);
        return m_table.find(id);
    }

    // The colours drawn over the text of `record`, built once per record of a pass.
    const QTextCharFormat& colouring(const RevisionRecord* record)
    {
        auto it = m_colourings.find(record);
        if (it != m_colourings.end())
            return it->second;
        QTextCharFormat format;
        const AuthorColors colors = m_table.colorsOf(record->author);
        if (record->kind == RevisionKind::Delete) {
            format.setForeground(RevisionTable::toQColor(colors.deleteColor));
            format.setFontStrikeOut(true);
        } else {
            format.setForeground(RevisionTable::toQColor(colors.insertColor));
        }
        return m_colourings.emplace(record, format).first->second;
    }

    const RevisionTable& table() const { return m_table; }

private:
    static constexpr int Unknown = -2;

    // The revision id remembered for a format index, Unknown until looked up.
    static int& slot(std::vector<int>& known, int index)
    {
        if (size_t(index) >= known.size())
            known.resize(size_t(index) + 1, Unknown);
        return known[size_t(index)];
    }

    const RevisionTable& m_table;
    std::vector<int> m_known;
    std::vector<int> m_knownLists;
    std::map<const RevisionRecord*, QTextCharFormat> m_colourings;
};

// The colours of a block's marked text, in layout positions; empty for a block without marks.
Ranges marksOf(const QTextBlock& block, MarkCache& cache)
{
    Ranges ranges;
    // Fragments follow each other from the block's start: counting is cheaper than asking each
    // for its position.
    int offset = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int length = fragment.length();
        if (const RevisionRecord* record = cache.recordOf(fragment)) {
            if (ranges.isEmpty())
                ranges.reserve(8); // a corrected paragraph has a few marks; growing costs more
            ranges.append({offset, length, cache.colouring(record)});
        }
        offset += length;
    }
    // A paragraph made a list item while tracking: its marker takes the author's colour, passed
    // to the page layout as an empty range (the marker is not part of the text).
    if (const RevisionRecord* record = cache.listRecordOf(block)) {
        const AuthorColors colors = cache.table().colorsOf(record->author);
        QTextLayout::FormatRange range;
        range.start = 0;
        range.length = 0;
        range.format.setProperty(TextMarks::ListRevision, record->kind == RevisionKind::Delete);
        range.format.setForeground(RevisionTable::toQColor(
            record->kind == RevisionKind::Delete ? colors.deleteColor : colors.insertColor));
        ranges << range;
    }
    if (ranges.isEmpty())
        return ranges;
    // Text being composed sits in the layout, not in the document.
    const QTextLayout* layout = block.layout();
    const int preeditAt = layout->preeditAreaPosition();
    const int preeditLength = int(layout->preeditAreaText().size());
    if (preeditLength > 0) {
        for (QTextLayout::FormatRange& range : ranges) {
            if (range.start >= preeditAt)
                range.start += preeditLength;
            else if (range.start + range.length > preeditAt)
                range.length += preeditLength;
        }
    }
    return ranges;
}

} // namespace

RevisionHighlighter::RevisionHighlighter(const RevisionTable& table, QObject* parent)
    : QObject(parent), m_table(table)
{}

void RevisionHighlighter::setDocument(QTextDocument* document)
{
    if (m_document && m_document != document) {
        disconnect(m_document, nullptr, this, nullptr);
        clear(m_document);
    }
    if (document && document != m_document) {
        connect(document, &QTextDocument::contentsChange, this,
                &RevisionHighlighter::contentsChange);
    }
    m_document = document;
    rehighlight();
}

// Only marked blocks carry colours of ours (an edit that removes marks takes their colours with
// it), so the blocks without marks need no look.
void RevisionHighlighter::rehighlight()
{
    if (m_document)
        colour(m_document->begin(), QTextBlock(), false);
}

void RevisionHighlighter::contentsChange(int from, int removed, int added)
{
    if (m_colouring || !m_document)
        return;
    const QTextBlock first = m_document->findBlock(from);
    const QTextBlock last = m_document->findBlock(from + added + (removed > 0 ? 1 : 0));
    colour(first, last.isValid() ? last : m_document->lastBlock(), true);
}

void RevisionHighlighter::colour(const QTextBlock& first, const QTextBlock& last, bool unmarkedToo)
{
    m_colouring = true;
    MarkCache cache(m_table);
    // Blocks follow each other: counting lengths spares asking each block for its position.
    int position = first.isValid() ? first.position() : 0;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const Ranges ranges = marksOf(block, cache);
        if (!ranges.isEmpty() || unmarkedToo) {
            QTextLayout* layout = block.layout();
            if (ranges != layout->formats()) {
                layout->setFormats(ranges);
                m_document->markContentsDirty(position, block.length());
            }
        }
        if (block == last)
            break;
        position += block.length();
    }
    m_colouring = false;
}

// A document shown elsewhere next keeps no colours of ours.
void RevisionHighlighter::clear(QTextDocument* document)
{
    m_colouring = true;
    MarkCache cache(m_table);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (marksOf(block, cache).isEmpty())
            continue;
        block.layout()->clearFormats();
        document->markContentsDirty(block.position(), block.length());
    }
    m_colouring = false;
}
