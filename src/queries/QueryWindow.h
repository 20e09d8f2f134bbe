#pragma once

#include "queries/QueryConditions.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class DataGrid;
class QComboBox;
class QLineEdit;
class QListWidget;
class RowsModel;

// "综合查询": one of the three searches (admissions in hospital, discharged admissions, transfers).
// The user adds conditions from fixed names and relations, runs the search, and prints or saves the
// rows; "医嘱打印" opens the order-sheet window.
class QueryWindow : public QDialog
{
    Q_OBJECT
public:
    using Source = ComprehensiveQuery::Source;

    QueryWindow(QSqlDatabase db, Source source, std::function<void(QWidget*)> openOrderSheets,
                QWidget* parent = nullptr);

    static QString sourceTitle(Source source);

    QComboBox* fieldBox() const { return m_field; }
    QComboBox* relationBox() const { return m_relation; }
    QLineEdit* valueEdit() const { return m_value; }
    QComboBox* logicBox() const { return m_logic; }
    // The "字段" list; null except for admissions in hospital.
    QListWidget* fieldList() const { return m_fields; }
    QListWidget* conditionList() const { return m_conditionList; }
    DataGrid* grid() const { return m_grid; }
    const QueryConditions& conditions() const { return m_conditions; }

    void addCondition();
    void removeCondition();
    // "查询"; false when nothing was run or the database refused the statement.
    bool runQuery();
    void printResult();
    // Asks for a file and saves the rows shown as a spreadsheet.
    void saveResult();
    // Writes the rows shown; false, with the reason shown, when the file cannot be written.
    bool saveResultTo(const QString& path);

    using AskPath = std::function<QString(const QString& suggested)>;
    void setAskPath(AskPath ask) { m_askPath = std::move(ask); }

private:
    void showConditions();
    QStringList chosenFields() const;

    QSqlDatabase m_db;
    QueryConditions m_conditions;
    std::function<void(QWidget*)> m_openOrderSheets;
    AskPath m_askPath;
    QComboBox* m_field;
    QComboBox* m_relation;
    QLineEdit* m_value;
    QComboBox* m_logic;
    QListWidget* m_fields = nullptr;
    QListWidget* m_conditionList;
    DataGrid* m_grid;
    RowsModel* m_model;
};
