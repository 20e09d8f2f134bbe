/*
 * Fills a grid with one department's patients for a given office and doctor, then gives the grid a
 * single footer row labelled "总计：".
 */
#include "patients/DepartmentPatientsPage.h"

#include "core/Messages.h"
#include "data/Sql.h"
#include "data/WardLists.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"

#include <QVBoxLayout>

DepartmentPatientsPage::DepartmentPatientsPage(QSqlDatabase db, QWidget* parent)
    : QWidget(parent), m_db(std::move(db))
{
    m_model = new RowsModel(this);
    m_grid = new DataGrid(this);
    m_grid->setSourceModel(m_model);
    m_grid->setWholeRowSelection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

void DepartmentPatientsPage::load(const QString& office, const QString& doctor)
{
    const auto t =
        Messages::catchDbError([&] { return WardLists::departmentPatients(m_db, office, doctor); });
    // When the query fails, the grid keeps the rows it showed before.
    if (!t)
        return;
    m_model->setRows(t->titles, t->rows);
    m_grid->setSourceModel(m_model);
    // The footer is cleared before it is set again, so reloading never piles up footer rows.
    m_grid->clearFooter();
    m_grid->setFooterText(0, QStringLiteral("总计："));
    m_grid->setFooterRowCount(1);
    m_grid->setFooterColor(QColor(0xff, 0xf3, 0x8a));
    m_grid->fitColumns(360);
}
