// The operations that need the window: dialogs, the clipboard, printers, zoom, and which story of
// the sheet the page view has the caret in.
#include "editor/DocumentEditor.h"

#include "editor/internal/EditController.h"
#include "editor/internal/EditorDocument.h"
#include "editor/internal/EditorOperations.h"
#include "editor/internal/EditorView.h"
#include "editor/internal/FindDialog.h"
#include "editor/internal/ObjectPropertiesDialog.h"
#include "editor/internal/PageSetupDialog.h"
#include "editor/internal/ParagraphDialog.h"
#include "editor/internal/PrinterOutput.h"
#include "editor/internal/SheetText.h"
#include "editor/internal/TableDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDialog>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextTable>

int DocumentEditor::SetZoom(int zoom)
{
    // Zoom values the view does not take give 1 and leave the zoom as it is.
    return m_view->setZoom(zoom) ? 0 : 1;
}

int DocumentEditor::GetZoom() const
{
    return m_view->zoom();
}

int DocumentEditor::PageSetupDialog()
{
    // The dialog starts from the active sheet's set-up; a cancel gives 1, and a chosen set-up goes
    // through SetPageSetup's checks and undo.
    const auto setup = ::PageSetupDialog::ask(this, GetPageSetup());
    return setup ? SetPageSetup(*setup) : 1;
}

int DocumentEditor::InsertHeader()
{
    // Only the view's story switches here; the header itself is created by the view when the sheet
    // has none.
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

QPrinter& DocumentEditor::printer()
{
    // The printer is made lazily and lives as long as the editor, so set-up choices persist
    // between calls.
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
    // For a real printer, validity decides whether printing can start.
    return target.isValid();
}

int DocumentEditor::PrintDocument(int fromPage, int toPage)
{
    if (!CanPrint())
        return 1;
    const int count = GetPageCount();
    if (fromPage < 0 || toPage < 0 || fromPage > count || toPage > count ||
        (toPage > 0 && fromPage > toPage))
        return 1;
    QPrinter& target = printer();
    // A zero end with a non-zero start becomes the last page; (0, 0) keeps the whole sheet.
    target.setFromTo(fromPage, fromPage > 0 && toPage == 0 ? count : toPage);
    const bool printed = PrinterOutput::print(target, *m_document->activeSheetText());
    // The page range is cleared again so that preview and later prints are not limited to it.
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
    // Each time the preview asks for pages, it repaints from the active sheet captured when the
    // dialog opened.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [sheet](QPrinter* target) { PrinterOutput::print(*target, *sheet); });
    dialog.exec();
    return 0;
}

int DocumentEditor::FontDialog()
{
    const QTextCursor cursor = m_view->textCursor();
    // The font the caret shows: unset properties are taken from the document's default font.
    QFont current = cursor.charFormat().font().resolve(cursor.document()->defaultFont());
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, current, this, QStringLiteral("字体"));
    if (!ok)
        return 1;
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    // Merged through the editor's operations as one command named after the dialog.
    return m_operations->mergeCharFormat(QStringLiteral("FontDialog"), format);
}

int DocumentEditor::ParagraphDialog()
{
    const QTextCursor cursor = m_view->textCursor();
    const QFont font = cursor.charFormat().font().resolve(cursor.document()->defaultFont());
    // Pixels of one character at the caret's font size, or at 12 points when the font gives no
    // point size.
    const double characterWidth =
        PageUnits::pointsToPixels(font.pointSizeF() > 0 ? font.pointSizeF() : 12);
    const auto format = ::ParagraphDialog::ask(this, cursor.blockFormat(), characterWidth);
    return format ? SetParagraphFormat(*format) : 1;
}

int DocumentEditor::SelectAll()
{
    m_view->selectAll();
    return 0;
}

int DocumentEditor::Cut()
{
    QTextCursor cursor = m_view->textCursor();
    // The view's copy fills the clipboard; the removal is an edit that the controller puts through
    // the host.
    if (!m_controller->cut(cursor, [this] { m_view->copy(); }))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::Copy()
{
    if (!m_view->textCursor().hasSelection())
        return 1;
    m_view->copy();
    return 0;
}

int DocumentEditor::Paste()
{
    QTextCursor cursor = m_view->textCursor();
    if (!m_controller->insertMimeData(cursor, QApplication::clipboard()->mimeData(),
                                      EditKind::Paste)) {
        return 1;
    }
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::PastePlain()
{
    QMimeData plain;
    plain.setText(QApplication::clipboard()->text());
    QTextCursor cursor = m_view->textCursor();
    // Only the clipboard's text is passed on, so a paste with no text gives 1 without asking the
    // host.
    if (plain.text().isEmpty() || !m_controller->insertMimeData(cursor, &plain, EditKind::Paste))
        return 1;
    m_view->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::FindDialog()
{
    // One find window per editor: asking again brings it back instead of stacking another.
    if (auto* open = findChild<::FindDialog*>(); open && open->isVisible()) {
        // An open find window is raised and focused instead of opening a second one.
        open->raise();
        open->activateWindow();
        return 0;
    }
    auto* dialog = new ::FindDialog(
        [this](const QString& text, bool matchCase) { return Find(text, matchCase) == 0; }, this);
    // The dialog deletes itself when closed and is parented to the editor, so it never outlives
    // it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return 0;
}

int DocumentEditor::InsertTable()
{
    // The dialog's size carries rows as height and columns as width; a cancel gives 1.
    const auto size = TableSizeDialog::ask(this);
    return size ? InsertTable(size->height(), size->width()) : 1;
}

int DocumentEditor::TableFormatDialog()
{
    int row = 0, rows = 0, column = 0, columns = 0;
    // Fills in the caret's cell and the table's size; gives null when the caret is in no table,
    // which gives 1.
    QTextTable* table = m_operations->caretTable(&row, &rows, &column, &columns);
    if (!table)
        return 1;
    ::TableFormatDialog::Look current;
    current.table = table->format();
    // The dialog opens with the vertical alignment of the caret's cell.
    current.cellAlignment = table->cellAt(row, column).format().verticalAlignment();
    const auto look = ::TableFormatDialog::ask(this, current);
    if (!look)
        return 1;
    // The whole change runs as one table command, so it is one undo step; the cell coordinates
    // passed in are not needed.
    return m_operations->tableCommand(
        QStringLiteral("TableFormatDialog"), [&](QTextTable* t, int, int, int, int) {
            QTextTableFormat f = t->format();
            // Merging keeps every table property the dialog did not set.
            f.merge(look->table);
            t->setFormat(f);
            for (int r = 0; r < t->rows(); ++r) {
                for (int c = 0; c < t->columns(); ++c) {
                    QTextTableCell cell = t->cellAt(r, c);
                    // A merged cell answers for every position it covers, so it is handled only at
                    // its top-left corner. A cell spanning columns 0 and 1 of row 0 is skipped at
                    // (0, 1), where it reports column 0.
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    QTextCharFormat cellFormat = cell.format();
                    // The chosen alignment goes to every cell of the table, not just the caret's.
                    cellFormat.setVerticalAlignment(look->cellAlignment);
                    cell.setFormat(cellFormat);
                }
            }
            return true;
        });
}

int DocumentEditor::InsertPicture()
{
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("插入图片"), QString(),
        QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif);;所有文件 (*)"));
    // An empty file name means the dialog was cancelled.
    return file.isEmpty() ? 1 : InsertPicture(file);
}

int DocumentEditor::SelectObject(const QString& name)
{
    // Ids of all objects with that name on the active sheet; the last one is selected below.
    const std::vector<int> ids = m_document->activeSheetText()->objects().named(name);
    if (ids.empty())
        return 1;
    // The caret leaves a header or footer first, so the object is selected in the body.
    if (m_view->story() != EditorView::Story::Body)
        m_view->editStory(EditorView::Story::Body);
    m_view->selectObject(ids.back());
    return 0;
}

int DocumentEditor::ObjectPropertiesDialog()
{
    const SheetText& sheet = *m_document->activeSheetText();
    // Gives null when no object is selected, and the dialog is then not shown.
    const PageObject* current = sheet.objects().find(m_view->selectedObject());
    if (!current)
        return 1;
    const auto chosen = ::ObjectPropertiesDialog::ask(this, *current);
    if (!chosen)
        return 1;
    // The chosen properties are applied as one command named after the dialog.
    return m_operations->setObjectProperties(QStringLiteral("ObjectPropertiesDialog"), *chosen);
}
