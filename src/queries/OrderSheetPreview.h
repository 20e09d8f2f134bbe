#pragma once

#include "queries/OrderSheetDocument.h"

#include <QDialog>
#include <functional>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;

// The preview of a printed order sheet, from which it is printed, saved as a PDF file or saved as
// a spreadsheet.
class OrderSheetPreview : public QDialog
{
    Q_OBJECT
public:
    OrderSheetPreview(OrderSheetDocument document, QWidget* parent = nullptr);
    ~OrderSheetPreview() override;

    // Asks for the file to write, given a suggested name and a file-type filter; empty for none.
    // A file dialog by default.
    using AskPath = std::function<QString(const QString& suggested, const QString& filter)>;
    void setAskPath(AskPath ask) { m_askPath = std::move(ask); }

    const OrderSheetDocument& document() const { return m_document; }
    QPrintPreviewWidget* view() const { return m_view; }

    void print();
    // Ask for a file, write it, and say when it could not be written.
    void savePdf();
    void saveSpreadsheet();

private:
    QString suggestedName(const QString& suffix) const;

    OrderSheetDocument m_document;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view;
    AskPath m_askPath;
};
