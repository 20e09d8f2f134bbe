#pragma once

#include "admin/MaintenanceModel.h"
#include "data/MaintenanceTables.h"

#include <QDialog>
#include <QSqlDatabase>

class DataGrid;
class QAction;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class WorkContext;

// "系统维护": the administrator's table editor. The list on the left chooses one of eight tables,
// the grid edits it in one batch, the notes below explain the columns where they need it.
class SystemMaintenanceWindow : public QDialog
{
    Q_OBJECT

public:
    SystemMaintenanceWindow(QSqlDatabase db, const WorkContext& ctx, QWidget* parent = nullptr);
    ~SystemMaintenanceWindow() override;

    // Opens the window modally for an administrator; anybody else is refused with a message.
    static void open(QSqlDatabase db, const WorkContext& ctx, QWidget* parent);

    MaintenanceTables::Entry entry() const { return m_entry; }
    // Shows another entry; with unsaved edits only after the user agrees to drop them. False when
    // the user keeps the current entry.
    bool choose(MaintenanceTables::Entry entry);

    void add();
    void save();
    void remove();
    void cancel();
    void setPassword();
    void reject() override; // "退出", Esc and the close box

    DataGrid* grid() const { return m_grid; }
    QListWidget* entryList() const { return m_list; }
    QPlainTextEdit* notes() const { return m_notes; }
    QGroupBox* notesBox() const { return m_notesBox; }
    QAction* action(const QString& text) const;

private:
    void load();
    void configureGrid();

    QSqlDatabase m_db;
    const WorkContext& m_ctx;
    MaintenanceTables::Entry m_entry = MaintenanceTables::Entry::Occupation;
    MaintenanceModel m_model;
    MaintenanceSaver m_saver;
    DataGrid* m_grid;
    QListWidget* m_list;
    QGroupBox* m_notesBox;
    QPlainTextEdit* m_notes;
    QList<QAction*> m_actions;
};
