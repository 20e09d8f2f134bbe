#pragma once

#include "ui/PendingEdits.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>

class DataGrid;
class QTextEdit;
class RowsModel;

// "增加初始页面": the record-type table in a grid whose edits stay in the grid until "保存",
// with the meaning of the trace modes below it.
class RecordTypeTableDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RecordTypeTableDialog(QSqlDatabase db, QWidget* parent = nullptr);

    // The columns of the grid; the last one, hidden, is the row's key.
    enum Column
    {
        Number,
        TypeName,
        Shown,
        TraceMode,
        Owner,
        Key
    };

    DataGrid* grid() const { return m_grid; }
    QTextEdit* note() const { return m_note; }

    // The toolbar: "增加", "保存", "删除", "取消"; "退出" closes.
    void addRow();
    bool save();
    void deleteRow();
    void cancel();

    // The lines of the note "说明".
    static QStringList traceModeNote();

private:
    class Saver : public GridSaver
    {
    public:
        explicit Saver(QSqlDatabase db) : m_db(std::move(db)) {}
        bool save(QAbstractItemModel& model, const PendingEdits& edits, QString* error) override;

    private:
        QSqlDatabase m_db;
    };

    void load();

    QSqlDatabase m_db;
    RowsModel* m_model;
    DataGrid* m_grid;
    QTextEdit* m_note;
    Saver m_saver;
};
