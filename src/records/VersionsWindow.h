#pragma once

#include "records/VersionHistory.h"

#include <QDialog>
#include <QSqlDatabase>

class DocumentEditor;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextBrowser;
class RecordSession;

// "历史版本": the versions of the open record. The one chosen is shown read-only; two chosen (or
// one and the current text) are compared as a document with insertions and deletions marked.
// "恢复此版本" saves the chosen version as a normal save. Nothing here deletes history.
class VersionsWindow : public QDialog
{
    Q_OBJECT
public:
    VersionsWindow(QSqlDatabase db, RecordSession& session, const QString& patId,
                   const QString& medType, QWidget* parent = nullptr);

    // Opens the window for the session's record; says so when no record is open.
    static void showFor(QSqlDatabase db, RecordSession& session, const QString& patId,
                        const QString& medType, QWidget* parent);

    bool reload();
    // Shows the version of a row read-only.
    void showVersion(int row);
    // Compares the chosen rows: two of them, older against newer; one against the current text.
    void compareChosen();
    void restoreChosen();

    const QList<VersionHistory::Version>& versions() const { return m_versions; }
    QTableWidget* table() const { return m_table; }
    DocumentEditor* viewer() const { return m_viewer; }
    QTextBrowser* differences() const { return m_diff; }
    QTabWidget* pages() const { return m_pages; }

private:
    std::optional<QString> textOf(int row);
    QList<int> chosenRows() const;

    QSqlDatabase m_db;
    RecordSession& m_session;
    QString m_patId;
    QString m_medType;
    QList<VersionHistory::Version> m_versions;
    QTableWidget* m_table;
    QTabWidget* m_pages;
    DocumentEditor* m_viewer;
    QTextBrowser* m_diff;
    QLabel* m_diffTitle;
};
