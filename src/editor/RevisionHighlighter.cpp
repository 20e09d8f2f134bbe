#include "editor/RevisionHighlighter.h"

#include "editor/RevisionTable.h"
#include "editor/TextMarks.h"

#include <QTextBlock>

RevisionHighlighter::RevisionHighlighter(const RevisionTable& table, QObject* parent)
    : QSyntaxHighlighter(parent), table_(table)
{}

void RevisionHighlighter::highlightBlock(const QString&)
{
    const QTextBlock block = currentBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const RevisionRecord* record = table_.find(TextMarks::revisionOf(format));
        if (!record)
            continue;
        QTextCharFormat overlay;
        const AuthorColors colors = table_.colorsOf(record->author);
        if (record->kind == RevisionKind::Delete) {
            overlay.setForeground(RevisionTable::toQColor(colors.deleteColor));
            overlay.setFontStrikeOut(true);
        } else {
            overlay.setForeground(RevisionTable::toQColor(colors.insertColor));
        }
        setFormat(fragment.position() - block.position(), fragment.length(), overlay);
    }
}
