#pragma once

#include "editor/internal/Private.h"

#include <QObject>
#include <QPointer>

class QTextBlock;
class QTextDocument;
class RevisionTable;

// Draws revision marks over the text without changing it: colours and strike-out come from the
// author table and lie in the blocks' layouts as extra formats, so a colour change rewrites no
// format. (Form fields are tinted by the page layout, on screen only.)
//
// Only blocks that carry marks are touched: attaching a document colours its marked text at once
// and leaves every other block alone, so a freshly loaded record costs what its marks cost, not
// what its length costs. Edits colour the blocks they change.
class RevisionHighlighter : public QObject
{
    Q_OBJECT
public:
    RevisionHighlighter(const RevisionTable& table, QObject* parent);

    void setDocument(QTextDocument* document);
    QTextDocument* document() const { return m_document; }
    // Colours the marks again, after an author's colour changed.
    void rehighlight();

private:
    void contentsChange(int from, int removed, int added);
    // Colours the marked blocks from `first` up to and including `last` (or to the end), and
    // takes old colours off the blocks without marks when `unmarkedToo`.
    void colour(const QTextBlock& first, const QTextBlock& last, bool unmarkedToo);
    void clear(QTextDocument* document);

    const RevisionTable& m_table;
    QPointer<QTextDocument> m_document;
    bool m_colouring = false;
};
