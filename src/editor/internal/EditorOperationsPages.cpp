// Pages of the active sheet: page set-up, the fields of headers and footers, PDF output.
#include "editor/internal/EditorOperations.h"

#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/InlineObjects.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/Printing.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/SheetUndo.h"

#include <QDate>
#include <QTextCursor>

// Returns the active sheet's page count; GoToPage and ExportPdf check their page numbers against
// it.
int EditorOperations::GetPageCount() const
{
    return m_document->activeSheetText()->pageCount();
}

PageSetup EditorOperations::GetPageSetup() const
{
    return m_document->activeSheetText()->pageSetup();
}

int EditorOperations::SetPageSetup(const PageSetup& setup)
{
    // An invalid setup is refused with 1. A setup equal to the current one returns 0 without
    // running a command, so it leaves no undo step behind.
    if (!setup.isValid())
        return 1;
    SheetText* sheet = m_document->activeSheetText();
    if (setup == sheet->pageSetup())
        return 0;
    // The change runs inside a named document command, capturing sheet and setup by reference; the
    // command's outcome alone decides between 0 and 1.
    const bool done = m_controller->documentCommand(
        QStringLiteral("SetPageSetup"), [&] { SheetUndo::setPageSetup(*sheet, setup); });
    return done ? 0 : 1;
}

namespace {

// Starts from the character format at the cursor so the field takes on the surrounding font and
// style, then stamps it with the inline object type that tells page number, page count and print
// date apart.
QTextCharFormat fieldFormat(const QTextCursor& cursor, int type)
{
    QTextCharFormat format = cursor.charFormat();
    format.setObjectType(type);
    return format;
}

} // namespace

int EditorOperations::InsertPageNumber()
{
    QTextCursor cursor = m_caret->cursor();
    // A field is a single object replacement character carrying the typed format; only when the
    // insertion succeeds does the advanced cursor become the caret.
    if (!m_controller->insertSpecial(cursor, QStringLiteral("InsertPageNumber"),
                                     QString(QChar::ObjectReplacementCharacter),
                                     fieldFormat(cursor, InlineObjects::PageNumber))) {
        return 1;
    }
    m_caret->setCursor(cursor);
    return 0;
}

int EditorOperations::InsertPageCount()
{
    QTextCursor cursor = m_caret->cursor();
    if (!m_controller->insertSpecial(cursor, QStringLiteral("InsertPageCount"),
                                     QString(QChar::ObjectReplacementCharacter),
                                     fieldFormat(cursor, InlineObjects::PageCount))) {
        return 1;
    }
    m_caret->setCursor(cursor);
    return 0;
}

bool EditorOperations::editingBody() const
{
    // True when the caret's story is the active sheet's body itself rather than its header or
    // footer.
    return m_caret->story() == m_document->activeSheet();
}

int EditorOperations::InsertDate()
{
    QTextCursor cursor = m_caret->cursor();
    bool done = false;
    // In the body the date is fixed text, today's date as year-month-day with a four-digit year,
    // so it never changes afterwards; in a header or footer a PrintDate field object is inserted
    // instead.
    if (editingBody()) {
        done = m_controller->insertText(
            cursor, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    } else {
        done = m_controller->insertSpecial(cursor, QStringLiteral("InsertDate"),
                                           QString(QChar::ObjectReplacementCharacter),
                                           fieldFormat(cursor, InlineObjects::PrintDate));
    }
    if (!done)
        return 1;
    m_caret->setCursor(cursor);
    return 0;
}

int EditorOperations::ExportPdf(const QString& path, int fromPage, int toPage)
{
    const int count = GetPageCount();
    // Both bounds must lie in 0..count, and fromPage may only exceed toPage when toPage is 0,
    // which skips the order check. With 5 pages, (2, 0) and (1, 5) pass, while (4, 3) and (0, 6)
    // fail.
    if (path.isEmpty() || fromPage < 0 || toPage < 0 || fromPage > count || toPage > count ||
        (toPage > 0 && fromPage > toPage))
        return 1;
    return Printing::exportPdf(*m_document->activeSheetText(), path, GetActiveSheetName(), fromPage,
                               toPage)
               ? 0
               : 1;
}

int EditorOperations::GoToPage(int page)
{
    SheetText* sheet = m_document->activeSheetText();
    // Pages are numbered from 1 here but pageOfPosition counts from 0, hence page - 1 below.
    if (page < 1 || page > GetPageCount())
        return 1;
    // Positions run down the pages in order: the first one on the page is found by halving.
    const PageLayout* layout = sheet->pageLayout();
    int low = 0;
    int high = std::max(0, sheet->characterCount() - 1);
    // Finds the least position whose page index is not below page - 1. Example: pages starting at
    // positions 0, 40 and 75 in a 100-character text; for page 3 the range 0..99 narrows to 75.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (layout->pageOfPosition(middle) < page - 1)
            low = middle + 1;
        else
            high = middle;
    }
    if (layout->pageOfPosition(low) != page - 1)
        return 1; // the page holds no text of its own (a table row split across it, say)
    QTextCursor cursor(sheet);
    cursor.setPosition(low);
    m_caret->setCursor(cursor);
    return 0;
}
