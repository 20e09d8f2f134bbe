// Lists: the paragraphs of the selection become items of a bulleted or numbered list, change
// level, or leave their list.
#include "editor/internal/EditorOperations.h"

#include "editor/internal/EditController.h"
#include "editor/internal/ListMarkers.h"
#include "editor/internal/RevisionEditing.h"
#include "editor/internal/TextMarks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <vector>

using ListMarkers::Kind;

namespace {

// Collects the blocks from the one holding the selection start to the one holding the selection
// end, inclusive. With no selection this is just the caret's block.
std::vector<QTextBlock> selectedBlocks(const QTextCursor& cursor)
{
    QTextDocument* text = cursor.document();
    std::vector<QTextBlock> blocks;
    const QTextBlock last = text->findBlock(cursor.selectionEnd());
    for (QTextBlock block = text->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        blocks.push_back(block);
        if (block == last)
            break;
    }
    return blocks;
}

// The list an item of this kind and level continues: the nearest one above of that level, over
// paragraphs that are no list items ("一、主诉" ... text ... "二、现病史"), but not past an item of
// a lower level, after which a sublist starts counting again.
QTextList* listToContinue(const QTextBlock& block, Kind kind, int level)
{
    // Walks upward from the block. A list at the same level but of another kind also stops the
    // search and returns null, so a new list is created.
    for (QTextBlock above = block.previous(); above.isValid(); above = above.previous()) {
        QTextList* list = above.textList();
        if (!list)
            continue;
        const int aboveLevel = ListMarkers::levelOf(list->format());
        if (aboveLevel < level)
            return nullptr;
        if (aboveLevel == level)
            return ListMarkers::kindOf(list->format()) == kind ? list : nullptr;
    }
    return nullptr;
}

void leaveList(const QTextBlock& block)
{
    // Removing a block from its list keeps its text; only its membership goes.
    if (QTextList* list = block.textList())
        list->remove(block);
}

void joinList(const QTextBlock& block, Kind kind, int level)
{
    if (QTextList* list = listToContinue(block, kind, level)) {
        list->add(block);
        return;
    }
    // With no list to continue, a new list is created holding just this block.
    QTextCursor at(block);
    at.createList(ListMarkers::formatFor(kind, level));
}

void markTracked(const QTextBlock& block, EditAuthor& author, RevisionKind kind)
{
    if (!author.tracking)
        return;
    QTextBlockFormat mark;
    // The block carries the id returned by touch for this author and time, but only while tracking
    // is on.
    mark.setProperty(TextMarks::ListRevision, author.table->touch(author.name, kind, author.now));
    QTextCursor(block).mergeBlockFormat(mark);
}

} // namespace

int EditorOperations::SetListStyle(int kind)
{
    // Anything outside NoList to ChineseParen is rejected before a command starts.
    if (kind < ListMarkers::NoList || kind > ListMarkers::ChineseParen)
        return 1;
    // The author is taken once, so every block in this command is marked with the same name and
    // time.
    EditAuthor author = m_controller->author();
    return atCaret(QStringLiteral("SetListStyle"), [&](QTextCursor& cursor) {
        for (const QTextBlock& block : selectedBlocks(cursor)) {
            const QTextList* list = block.textList();
            if (kind == ListMarkers::NoList) {
                if (!list)
                    continue;
                leaveList(block);
                markTracked(block, author, RevisionKind::Delete);
                continue;
            }
            // A block that is not yet in a list enters at level 1. A list item keeps its level,
            // and one already of this kind is skipped with no revision recorded.
            const int level = list ? ListMarkers::levelOf(list->format()) : 1;
            if (list && ListMarkers::kindOf(list->format()) == kind)
                continue;
            leaveList(block);
            joinList(block, Kind(kind), level);
            markTracked(block, author, RevisionKind::Insert);
        }
    });
}

int EditorOperations::SetListLevel(int level)
{
    if (level < 1 || level > ListMarkers::MaxLevel)
        return 1;
    const QTextCursor caret = m_caret->cursor();
    // Checked before any command starts: if no selected block is a list item, 1 is returned and
    // nothing reaches the controller.
    bool any = false;
    for (const QTextBlock& block : selectedBlocks(caret))
        any = any || block.textList();
    if (!any)
        return 1;
    EditAuthor author = m_controller->author();
    return atCaret(QStringLiteral("SetListLevel"), [&](QTextCursor& cursor) {
        for (const QTextBlock& block : selectedBlocks(cursor)) {
            const QTextList* list = block.textList();
            if (!list || ListMarkers::levelOf(list->format()) == level)
                continue;
            // Only the level changes; the list kind is carried over to the new level.
            const Kind kind = ListMarkers::kindOf(list->format());
            leaveList(block);
            joinList(block, kind, level);
            markTracked(block, author, RevisionKind::Insert);
        }
    });
}

int EditorOperations::GetListStyle() const
{
    const QTextList* list = m_caret->cursor().block().textList();
    return list ? ListMarkers::kindOf(list->format()) : ListMarkers::NoList;
}

int EditorOperations::GetListLevel() const
{
    const QTextList* list = m_caret->cursor().block().textList();
    // Returns 0 when the caret's paragraph is not in a list; list levels start at 1.
    return list ? ListMarkers::levelOf(list->format()) : 0;
}
