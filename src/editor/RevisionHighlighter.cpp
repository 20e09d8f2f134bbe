#include "editor/RevisionHighlighter.h"

#include "editor/RevisionTable.h"
#include "editor/TextMarks.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <vector>

namespace {

using Ranges = QList<QTextLayout::FormatRange>;

// The revision a character format stands for, looked up once per format of a pass: a long record
// has thousands of fragments but only a handful of formats.
class MarkCache
{
public:
    explicit MarkCache(const RevisionTable& table) : table_(table) {}

    const RevisionRecord* recordOf(const QTextFragment& fragment)
    {
        const int index = fragment.charFormatIndex();
        if (index < 0)
            return nullptr;
        if (size_t(index) >= known_.size())
            known_.resize(size_t(index) + 1, Unknown);
        int& id = known_[size_t(index)];
        if (id == Unknown)
            id = TextMarks::revisionOf(fragment.charFormat());
        return table_.find(id);
    }

private:
    static constexpr int Unknown = -2;
    const RevisionTable& table_;
    std::vector<int> known_;
};

// The colours of a block's marked text, in layout positions; empty for a block without marks.
Ranges marksOf(const QTextBlock& block, const RevisionTable& table, MarkCache& cache)
{
    Ranges ranges;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const RevisionRecord* record = cache.recordOf(fragment);
        if (!record)
            continue;
        QTextLayout::FormatRange range;
        range.start = fragment.position() - block.position();
        range.length = fragment.length();
        const AuthorColors colors = table.colorsOf(record->author);
        if (record->kind == RevisionKind::Delete) {
            range.format.setForeground(RevisionTable::toQColor(colors.deleteColor));
            range.format.setFontStrikeOut(true);
        } else {
            range.format.setForeground(RevisionTable::toQColor(colors.insertColor));
        }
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
    : QObject(parent), table_(table)
{}

void RevisionHighlighter::setDocument(QTextDocument* document)
{
    if (document_ && document_ != document) {
        disconnect(document_, nullptr, this, nullptr);
        clear(document_);
    }
    if (document && document != document_) {
        connect(document, &QTextDocument::contentsChange, this,
                &RevisionHighlighter::contentsChange);
    }
    document_ = document;
    rehighlight();
}

// Only marked blocks carry colours of ours (an edit that removes marks takes their colours with
// it), so the blocks without marks need no look.
void RevisionHighlighter::rehighlight()
{
    if (document_)
        colour(document_->begin(), QTextBlock(), false);
}

void RevisionHighlighter::contentsChange(int from, int removed, int added)
{
    if (colouring_ || !document_)
        return;
    const QTextBlock first = document_->findBlock(from);
    const QTextBlock last = document_->findBlock(from + added + (removed > 0 ? 1 : 0));
    colour(first, last.isValid() ? last : document_->lastBlock(), true);
}

void RevisionHighlighter::colour(const QTextBlock& first, const QTextBlock& last, bool unmarkedToo)
{
    colouring_ = true;
    MarkCache cache(table_);
    const int stop = last.isValid() ? last.blockNumber() : -1;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const Ranges ranges = marksOf(block, table_, cache);
        if (!ranges.isEmpty() || unmarkedToo) {
            QTextLayout* layout = block.layout();
            if (ranges != layout->formats()) {
                layout->setFormats(ranges);
                document_->markContentsDirty(block.position(), block.length());
            }
        }
        if (block.blockNumber() == stop)
            break;
    }
    colouring_ = false;
}

// A document shown elsewhere next keeps no colours of ours.
void RevisionHighlighter::clear(QTextDocument* document)
{
    colouring_ = true;
    MarkCache cache(table_);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (marksOf(block, table_, cache).isEmpty())
            continue;
        block.layout()->clearFormats();
        document->markContentsDirty(block.position(), block.length());
    }
    colouring_ = false;
}
