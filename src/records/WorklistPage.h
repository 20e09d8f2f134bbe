#pragma once

#include "records/WorklistRules.h"

#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QLabel;
class QTableWidget;
class QTimer;
class RecordSession;
class WorkContext;

// "工作进度": the operator's records that are due, overdue or waiting, red where the time ran out
// or the record is locked. A click opens the record. The count of overdue records is refreshed
// every few minutes while the program runs, for the status bar.
class WorklistPage : public QWidget
{
    Q_OBJECT
public:
    enum Column
    {
        Bed,
        Patient,
        Type,
        Doctor,
        State,
        Time,
        ColumnCount
    };

    WorklistPage(QSqlDatabase db, WorkContext& ctx, RecordSession& session,
                 QWidget* parent = nullptr);

    // Reads the list again; false after a database error (shown).
    bool reload();
    // Opens the record of a row as a click does.
    void openRow(int row);
    // Starts the regular refresh of the overdue count (a timer; reload() refreshes it too).
    void startRefresh(int intervalMs);
    // Called when the open record is the one already open: the editor page only has to show.
    void setShowEditor(std::function<void()> show) { m_showEditor = std::move(show); }

    const QList<WorklistRules::Item>& items() const { return m_items; }
    QTableWidget* table() const { return m_table; }
    static QString overdueText(int count);

signals:
    void overdueCountChanged(int count);

private:
    void show(const QList<WorklistRules::Item>& items);

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    RecordSession& m_session;
    QLabel* m_summary;
    QTableWidget* m_table;
    QTimer* m_timer;
    QList<WorklistRules::Item> m_items;
    int m_overdue = -1;
    std::function<void()> m_showEditor;
};
