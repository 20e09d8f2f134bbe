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

    // How a page reaches paper; replaced by tests. Returns 0 on success.
    void setPrintFunction(std::function<int(DocumentEditor&)> f) { m_printFunction = std::move(f); }

    DocumentEditor* editor() const { return m_editor; }
    QCheckBox* continuation() const { return m_continuation; }
    QSpinBox* upper() const { return m_upper; }
    QSpinBox* lower() const { return m_lower; }
    QRadioButton* cleanMode() const { return m_clean; }
    QRadioButton* originalMode() const { return m_original; }

private:
    void insertMasks();

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    RecordSession& m_session;
    DocumentEditor* m_editor;
    QRadioButton* m_clean;
    QRadioButton* m_original;
    QCheckBox* m_continuation;
    QSpinBox* m_upper;
    QSpinBox* m_lower;
    QPushButton* m_printButton;
    bool m_loaded = false;
    std::function<int(DocumentEditor&)> m_printFunction;
};
