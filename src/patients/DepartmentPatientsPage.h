#pragma once

#include <QSqlDatabase>
#include <QWidget>

class DataGrid;
class RowsModel;

// The page listing the operator's patients of his department with their registration data, fitted,
// with a yellow footer that counts them.
class DepartmentPatientsPage : public QWidget
{
    Q_OBJECT
public:
    DepartmentPatientsPage(QSqlDatabase db, QWidget* parent = nullptr);

    // Loads the list again (the page shows it when it becomes active).
    void load(const QString& office, const QString& doctor);
    DataGrid* grid() const { return m_grid; }

private:
    QSqlDatabase m_db;
    DataGrid* m_grid;
    RowsModel* m_model;
};
