#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class DocumentEditor;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class RecordSession;
class WorkContext;

// Prints the stored version of the open record, clean (revisions accepted) or with its revision
// marks, optionally only a band of the page for paper already printed above. Printing marks the
// record as printed and starts a new trace generation for most trace modes.
class PrintWindow : public QDialog
{
    Q_OBJECT
public:
    PrintWindow(QSqlDatabase db, WorkContext& ctx, RecordSession& session,
                QWidget* parent = nullptr);

    // Loads the stored record, clean or as stored. False (and the editor hidden) when it cannot be
    // read; printing is then refused.
    bool load(bool clean);
    // "    打印    ".
    void print();
    // "退出": empties the export folder and closes.
    void quit();

    // Which pages go to paper: all (0, 0), or in continuation mode the one page of the band.
    struct Pages
    {
        int from = 0;
        int to = 0;
    };
    // How pages reach paper; replaced by tests. Returns 0 on success. The default prints on the
    // printer of the set-up and, where the workstation has none, offers a PDF file instead.
    void setPrintFunction(std::function<int(DocumentEditor&, Pages)> f)
    {
        m_printFunction = std::move(f);
    }
    // Asks where a PDF file goes; empty when the user cancels. Replaced by tests.
    void setPdfFileChooser(std::function<QString()> f) { m_choosePdfFile = std::move(f); }

    DocumentEditor* editor() const { return m_editor; }
    QCheckBox* continuation() const { return m_continuation; }
    // Positions from the top edge of the paper, in 0.1 mm.
    QSpinBox* upper() const { return m_upper; }
    QSpinBox* lower() const { return m_lower; }
    // The page continuation printing prints, counted from 1.
    QSpinBox* continuationPage() const { return m_page; }
    QRadioButton* cleanMode() const { return m_clean; }
    QRadioButton* originalMode() const { return m_original; }

private:
    bool loadStored(bool clean);
    // Reloads the record and, in continuation mode, covers all but the band of the chosen page, so
    // that the window shows what will reach paper. False when a needed mask cannot be placed.
    bool showBand();
    bool insertMasks();
    int printOnPaperOrPdf(DocumentEditor& editor, Pages pages);

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    RecordSession& m_session;
    DocumentEditor* m_editor;
    QRadioButton* m_clean;
    QRadioButton* m_original;
    QCheckBox* m_continuation;
    QSpinBox* m_upper;
    QSpinBox* m_lower;
    QSpinBox* m_page;
    QPushButton* m_printButton;
    bool m_loaded = false;
    bool m_cleanLoaded = true;
    std::function<int(DocumentEditor&, Pages)> m_printFunction;
    std::function<QString()> m_choosePdfFile;
};
