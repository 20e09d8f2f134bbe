// Pages of the active sheet: zoom, page set-up, header and footer with their fields, printing and
// PDF output.
#include "editor/DocumentEditor.h"

#include "editor/EditController.h"
#include "editor/EditorDocument.h"
#include "editor/EditorView.h"
#include "editor/InlineObjects.h"
#include "editor/PageSetupDialog.h"
#include "editor/Printing.h"
#include "editor/SheetText.h"
#include "editor/SheetUndo.h"

#include <QDate>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextCursor>

int DocumentEditor::SetZoom(int zoom)
{
    return view_->setZoom(zoom) ? 0 : 1;
}

int DocumentEditor::GetZoom() const
{
    return view_->zoom();
}

int DocumentEditor::GetPageCount() const
{
    return document_->activeSheetText()->pageCount();
}

PageSetup DocumentEditor::GetPageSetup() const
{
    return document_->activeSheetText()->pageSetup();
}

int DocumentEditor::SetPageSetup(const PageSetup& setup)
{
    if (!setup.isValid())
        return 1;
    SheetText* sheet = document_->activeSheetText();
    if (setup == sheet->pageSetup())
        return 0;
    const bool done = controller_->documentCommand(QStringLiteral("SetPageSetup"),
                                                   [&] { SheetUndo::setPageSetup(*sheet, setup); });
    return done ? 0 : 1;
}

int DocumentEditor::PageSetupDialog()
{
    const auto setup = ::PageSetupDialog::ask(this, GetPageSetup());
    return setup ? SetPageSetup(*setup) : 1;
}

int DocumentEditor::InsertHeader()
{
    view_->editStory(EditorView::Story::Header);
    return 0;
}

int DocumentEditor::InsertFooter()
{
    view_->editStory(EditorView::Story::Footer);
    return 0;
}

int DocumentEditor::CloseHeaderFooter()
{
    view_->editStory(EditorView::Story::Body);
    return 0;
}

namespace {

QTextCharFormat fieldFormat(const QTextCursor& cursor, int type)
{
    QTextCharFormat format = cursor.charFormat();
    format.setObjectType(type);
    return format;
}

} // namespace

int DocumentEditor::InsertPageNumber()
{
    QTextCursor cursor = view_->textCursor();
    if (!controller_->insertSpecial(cursor, QStringLiteral("InsertPageNumber"),
                                    QString(QChar::ObjectReplacementCharacter),
                                    fieldFormat(cursor, InlineObjects::PageNumber))) {
        return 1;
    }
    view_->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::InsertPageCount()
{
    QTextCursor cursor = view_->textCursor();
    if (!controller_->insertSpecial(cursor, QStringLiteral("InsertPageCount"),
                                    QString(QChar::ObjectReplacementCharacter),
                                    fieldFormat(cursor, InlineObjects::PageCount))) {
        return 1;
    }
    view_->setTextCursor(cursor);
    return 0;
}

int DocumentEditor::InsertDate()
{
    QTextCursor cursor = view_->textCursor();
    bool done = false;
    if (view_->story() == EditorView::Story::Body) {
        done = controller_->insertText(cursor,
                                       QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    } else {
        done = controller_->insertSpecial(cursor, QStringLiteral("InsertDate"),
                                          QString(QChar::ObjectReplacementCharacter),
                                          fieldFormat(cursor, InlineObjects::PrintDate));
    }
    if (!done)
        return 1;
    view_->setTextCursor(cursor);
    return 0;
}

QPrinter& DocumentEditor::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

int DocumentEditor::PrintDocument()
{
    QPrinter& target = printer();
    // Without a printer Qt would quietly write a PDF file nobody asked for.
    if (target.outputFormat() == QPrinter::NativeFormat && !target.isValid())
        return 1;
    if (target.outputFormat() == QPrinter::PdfFormat && target.outputFileName().isEmpty())
        return 1;
    return Printing::print(target, *document_->activeSheetText()) ? 0 : 1;
}

int DocumentEditor::PrintSetupDialog()
{
    QPrintDialog dialog(&printer(), this);
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}

int DocumentEditor::PrintPreview()
{
    QPrintPreviewDialog dialog(&printer(), this);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    SheetText* sheet = document_->activeSheetText();
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [sheet](QPrinter* target) { Printing::print(*target, *sheet); });
    dialog.exec();
    return 0;
}

int DocumentEditor::ExportPdf(const QString& path)
{
    if (path.isEmpty())
        return 1;
    return Printing::exportPdf(*document_->activeSheetText(), path, GetActiveSheetName()) ? 0 : 1;
}
