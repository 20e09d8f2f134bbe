#include "editor/RevisionHighlighter.h"

#include "editor/RevisionTable.h"
#include "editor/TextMarks.h"

#include <QTextBlock>

namespace {
const QColor FieldBackground(232, 238, 247);
}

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
        const bool field = TextMarks::isField(format);
        if (!record && !field)
            continue;
        QTextCharFormat overlay;
        if (field)
            overlay.setBackground(FieldBackground);
        if (record) {
            const AuthorColors colors = table_.colorsOf(record->author);
            if (record->kind == RevisionKind::Delete) {
                overlay.setForeground(RevisionTable::toQColor(colors.deleteColor));
                overlay.setFontStrikeOut(true);
            } else {
                overlay.setForeground(RevisionTable::toQColor(colors.insertColor));
            }
        }
        setFormat(fragment.position() - block.position(), fragment.length(), overlay);
    }
}
