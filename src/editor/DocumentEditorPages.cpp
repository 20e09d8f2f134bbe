// Pages of the active sheet: zoom, page set-up, header and footer with their fields, printing and
// PDF output.
#include "editor/DocumentEditor.h"

#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/EditorView.h"
#include "editor/internal/InlineObjects.h"
#include "editor/internal/PageLayout.h"
#include "editor/internal/PageSetupDialog.h"
#include "editor/internal/PrinterOutput.h"
#include "editor/internal/Printing.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/SheetUndo.h"

#include <QDate>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextCursor>

int DocumentEditor::SetZoom(int zoom)
{
    // The view refuses values outside its zoom set, which gives 1.
    return m_view->setZoom(zoom) ? 0 : 1;
}

int DocumentEditor::GetZoom() const
{
    return m_view->zoom();
}

int DocumentEditor::GetPageCount() const
{
    return m_document->activeSheetText()->pageCount();
}

PageSetup DocumentEditor::GetPageSetup() const
{
    return m_document->activeSheetText()->pageSetup();
}

int DocumentEditor::SetPageSetup(const PageSetup& setup)
{
    if (!setup.isValid())
        return 1;
    SheetText* sheet = m_document->activeSheetText();
    // An unchanged set-up gives 0 without a command, so it adds no undo step and does not ask the
    // host.
    if (setup == sheet->pageSetup())
        return 0;
    // The set-up change runs as a command on the whole document, recorded through SheetUndo so it
    // can be undone. It gives 1 if the command is refused.
    const bool done = m_controller->documentCommand(
        QStringLiteral("SetPageSetup"), [&] { SheetUndo::setPageSetup(*sheet, setup); });
    return done ? 0 : 1;
}

int DocumentEditor::PageSetupDialog()
{
    const auto setup = ::PageSetupDialog::ask(this, GetPageSetup());
    return setup ? SetPageSetup(*setup) : 1;
}

int DocumentEditor::InsertHeader()
{
    m_view->editStory(EditorView::Story::Header);
    return 0;
}

int DocumentEditor::InsertFooter()
{
    m_view->editStory(EditorView::Story::Footer);
    return 0;
}

int DocumentEditor::CloseHeaderFooter()
{
    m_view->editStory(EditorView::Story::Body);
    return 0;
}

namespace {

// The field takes a copy of the caret's character format, so it keeps the surrounding font; only
// its object type is set.
QTextCharFormat fieldFormat(const QTextCursor& cursor, int type)
{
    QTextCharFormat format = cursor.charFormat();
    format.setObjectType(type);
    return format;
}

} // namespace

int DocumentEditor::InsertPageNumber()
{
    QTextCursor cursor = m_view->textCursor();
    // The field is a single object-replacement character whose format's object type says what it
    // shows.
    if (!m_controller->insertSpecial(cursor, QStringLiteral("InsertPageNumber"),
                                     QString(QChar::ObjectReplacementCharacter),
                                     fieldFormat(cursor, InlineObjects::PageNumber))) {
        return 1;
    }
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::InsertPageCount()
{
    QTextCursor cursor = m_view->textCursor();
    if (!m_controller->insertSpecial(cursor, QStringLiteral("InsertPageCount"),
                                     QString(QChar::ObjectReplacementCharacter),
                                     fieldFormat(cursor, InlineObjects::PageCount))) {
        return 1;
    }
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::InsertDate()
{
    QTextCursor cursor = m_view->textCursor();
    bool done = false;
    // In the body the date goes in as fixed text: year, month and day, joined by hyphens. In a
    // header or footer it goes in as a field holding the date of printing.
    if (m_view->story() == EditorView::Story::Body) {
        done = m_controller->insertText(
            cursor, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    } else {
        done = m_controller->insertSpecial(cursor, QStringLiteral("InsertDate"),
                                           QString(QChar::ObjectReplacementCharacter),
                                           fieldFormat(cursor, InlineObjects::PrintDate));
    }
    if (!done)
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

QPrinter& DocumentEditor::printer()
{
    // The printer is created on first use and then kept, so the choices made in PrintSetupDialog
    // carry over to PrintDocument and PrintPreview.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

int DocumentEditor::PrintDocument()
{
    return PrintDocument(0, 0);
}

bool DocumentEditor::CanPrint()
{
    QPrinter& target = printer();
    // Without a printer Qt would quietly write a PDF file nobody asked for.
    if (target.outputFormat() == QPrinter::PdfFormat)
        return !target.outputFileName().isEmpty();
    return target.isValid();
}

int DocumentEditor::PrintDocument(int fromPage, int toPage)
{
    if (!CanPrint())
        return 1;
    const int count = GetPageCount();
    // With 5 pages, (4, 2), (6, 0) and (-1, 0) are refused, while (0, 0) prints everything.
    if (fromPage < 0 || toPage < 0 || fromPage > count || toPage > count ||
        (toPage > 0 && fromPage > toPage))
        return 1;
    QPrinter& target = printer();
    // A start without an end runs to the last page: with 5 pages, (2, 0) becomes pages 2 to 5.
    target.setFromTo(fromPage, fromPage > 0 && toPage == 0 ? count : toPage);
    const bool printed = PrinterOutput::print(target, *m_document->activeSheetText());
    // The range is reset afterwards so that a later print or preview covers the whole sheet again.
    target.setFromTo(0, 0);
    return printed ? 0 : 1;
}

int DocumentEditor::PrintSetupDialog()
{
    QPrintDialog dialog(&printer(), this);
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}

int DocumentEditor::PrintPreview()
{
    QPrintPreviewDialog dialog(&printer(), this);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    SheetText* sheet = m_document->activeSheetText();
    // The sheet pointer is used only while the modal dialog runs inside exec() below.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [sheet](QPrinter* target) { PrinterOutput::print(*target, *sheet); });
    dialog.exec();
    return 0;
}

int DocumentEditor::ExportPdf(const QString& path)
{
    return ExportPdf(path, 0, 0);
}

int DocumentEditor::ExportPdf(const QString& path, int fromPage, int toPage)
{
    const int count = GetPageCount();
    // The same bounds as PrintDocument apply, but no printer is needed.
    if (path.isEmpty() || fromPage < 0 || toPage < 0 || fromPage > count || toPage > count ||
        (toPage > 0 && fromPage > toPage))
        return 1;
    return Printing::exportPdf(*m_document->activeSheetText(), path, GetActiveSheetName(), fromPage,
                               toPage)
               ? 0
               : 1;
}

int DocumentEditor::GoToPage(int page)
{
    SheetText* sheet = m_document->activeSheetText();
    if (page < 1 || page > GetPageCount())
        return 1;
    // Positions run down the pages in order: the first one on the page is found by halving.
    const PageLayout* layout = sheet->pageLayout();
    int low = 0;
    // This is a binary search for the lowest position whose 0-based page is at least page - 1. For
    // an empty sheet, high is clamped to 0. If positions 0–99 are on page 0 and 100–219 on page 1,
    // GoToPage(2) ends with low at 100.
    int high = std::max(0, sheet->characterCount() - 1);
    while (low < high) {
        const int middle = (low + high) / 2;
        if (layout->pageOfPosition(middle) < page - 1)
            low = middle + 1;
        else
            high = middle;
    }
    // The search may end on a position of a later page; the requested page then has no position of
    // its own.
    if (layout->pageOfPosition(low) != page - 1)
        return 1; // the page holds no text of its own (a table row split across it, say)
    QTextCursor cursor(sheet);
    cursor.setPosition(low);
    m_view->setTextCursor(cursor);
    return 0;
}
