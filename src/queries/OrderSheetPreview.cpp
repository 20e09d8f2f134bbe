/*
 * Shows an order sheet in a print-preview dialog with zoom, print and save actions. The preview
 * draws through a printer the dialog owns, prepared as for real printing. It repaints by calling
 * the document's print on whatever printer the widget passes in. Printing uses a separate printer
 * set up in a print dialog. Saving asks for a path through m_askPath, which defaults to a save
 * dialog and can be replaced. A missing suffix is added, and a failed write is reported through
 * Messages.
 */
#include "queries/OrderSheetPreview.h"

#include "core/Messages.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

OrderSheetPreview::OrderSheetPreview(OrderSheetDocument document, QWidget* parent)
    : QDialog(parent), m_document(std::move(document)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(m_document.title() + QStringLiteral(" - 打印预览"));
    OrderSheetDocument::preparePrinter(*m_printer);
    m_printer->setDocName(m_document.title());
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { m_document.print(*printer); });

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each zoom action is tied to m_view as its context, so it is disconnected if the view is
    // destroyed.
    bar->addAction(QStringLiteral("放大"), m_view, [this] { m_view->zoomIn(); });
    bar->addAction(QStringLiteral("缩小"), m_view, [this] { m_view->zoomOut(); });
    bar->addAction(QStringLiteral("整页"), m_view, [this] { m_view->fitInView(); });
    bar->addAction(QStringLiteral("页宽"), m_view, [this] { m_view->fitToWidth(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("打印"), this, &OrderSheetPreview::print);
    bar->addAction(QStringLiteral("保存为PDF"), this, &OrderSheetPreview::savePdf);
    bar->addAction(QStringLiteral("保存为Excel"), this, &OrderSheetPreview::saveSpreadsheet);
    bar->addSeparator();
    bar->addAction(QStringLiteral("退出"), this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    resize(900, 1000);

    // This default is set last. setAskPath can replace it after construction, for instance with a
    // function that returns a fixed path.
    m_askPath = [this](const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("保存"), suggested, filter);
    };
}

// The destructor is defined here, where QPrinter is a complete type, so the unique_ptr can delete
// it even though the header only forward-declares QPrinter.
OrderSheetPreview::~OrderSheetPreview() = default;

QString OrderSheetPreview::suggestedName(const QString& suffix) const
{
    // The suggested name is the title, "_", the patient number and the suffix, placed in the
    // user's home directory.
    return QDir::home().filePath(m_document.title() + QLatin1Char('_') + m_document.sheet().patId +
                                 suffix);
}

void OrderSheetPreview::print()
{
    // A separate printer is used here, so paper or printer choices made in the dialog do not alter
    // the one the preview draws on.
    QPrinter printer(QPrinter::HighResolution);
    OrderSheetDocument::preparePrinter(printer);
    printer.setDocName(m_document.title());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!m_document.print(printer))
        Messages::error(QStringLiteral("打印机不能开始打印"));
}

void OrderSheetPreview::savePdf()
{
    QString path =
        m_askPath(suggestedName(QStringLiteral(".pdf")), QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // The suffix check ignores case, so "sheet.PDF" is kept as it is, while "sheet" becomes
    // "sheet.pdf".
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (!m_document.exportPdf(path))
        Messages::error(QStringLiteral("无法写入文件 %1").arg(path));
}

void OrderSheetPreview::saveSpreadsheet()
{
    QString path =
        m_askPath(suggestedName(QStringLiteral(".xlsx")), QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    QString error;
    // On failure, Spreadsheet::write fills in the message that is shown.
    if (!Spreadsheet::write(path, m_document.spreadsheet(), &error))
        Messages::error(error);
}
