#pragma once

#include "editor/DocumentEditor.h"
#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/EditorInternals.h"
#include "editor/internal/EditorView.h"
#include "editor/internal/PagePainter.h"
#include "editor/internal/RevisionEditing.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/TextMarks.h"

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

// Helpers shared by the editor tests: an editor on a fixed clock and a compact picture of a
// sheet's characters and their marks.
namespace EditorTesting {

inline const QDateTime FixedTime(QDate(2024, 3, 5), QTime(8, 30, 0));

inline std::unique_ptr<DocumentEditor> makeEditor(const QString& user = QStringLiteral("A:1"))
{
    auto editor = std::make_unique<DocumentEditor>();
    EditorInternals::controller(*editor).setClock([] { return FixedTime; });
    editor->SetUserName(user);
    editor->resize(600, 400);
    return editor;
}

inline QTextDocument* sheet(DocumentEditor& editor)
{
    return EditorInternals::document(editor).activeSheet();
}

inline void setCaret(DocumentEditor& editor, int position)
{
    QTextCursor cursor(sheet(editor));
    cursor.setPosition(position);
    EditorInternals::view(editor)->setTextCursor(cursor);
}

inline void select(DocumentEditor& editor, int from, int to)
{
    QTextCursor cursor(sheet(editor));
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    EditorInternals::view(editor)->setTextCursor(cursor);
}

// Every character of the active sheet as stored, deleted text included: a paragraph break shows
// as '|', the start of a table or cell as '[', the end of a table as ']'.
inline QString raw(DocumentEditor& editor)
{
    QTextDocument* text = sheet(editor);
    QString out;
    for (int i = 0; i < text->characterCount() - 1; ++i) {
        const QChar c = text->characterAt(i);
        if (c == QChar::ParagraphSeparator)
            out += u'|';
        else if (c.unicode() == 0xFDD0)
            out += u'[';
        else if (c.unicode() == 0xFDD1)
            out += u']';
        else
            out += c;
    }
    return out;
}

// One letter per character of raw(): 'i' inserted, 'd' deleted (upper case when by someone other
// than `author`), '.' unmarked.
inline QString marks(DocumentEditor& editor, const QString& author = QStringLiteral("A:1"))
{
    QTextDocument* text = sheet(editor);
    QString out;
    for (int i = 0; i < text->characterCount() - 1; ++i) {
        const int id = TextMarks::revisionOf(RevisionEditing::formatAt(text, i));
        const RevisionRecord* record = EditorInternals::document(editor).revisions().find(id);
        QChar mark = u'.';
        if (record) {
            mark = record->kind == RevisionKind::Delete ? u'd' : u'i';
            if (record->author != author)
                mark = mark.toUpper();
        }
        out += mark;
    }
    return out;
}

// Fills the active sheet through the model, untracked, with the caret at the end. The filling is
// not an undo step: tests start from it.
inline void fill(DocumentEditor& editor, const QString& text)
{
    QTextCursor cursor(sheet(editor));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    sheet(editor)->clearUndoRedoStacks();
    EditorInternals::view(editor)->setTextCursor(cursor);
}

// A page of the active sheet as printing draws it, at `scale` pixels per layout pixel.
inline QImage renderPage(DocumentEditor& editor, int page, double scale = 1)
{
    const SheetText& sheet = *EditorInternals::document(editor).activeSheetText();
    const QSizeF size = sheet.pageSetup().pagePixels() * scale;
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PagePainter::paintPage(painter, sheet, page, PagePainter::Options());
    return image;
}

} // namespace EditorTesting
