/*
 * Builds a read-only dialog for one patient: a form of details taken from the work context, a text
 * box for a single note, and a grid of the patient's returned-record notes read by
 * WardLists::returnedNotes. The constructor loads the rows once. A click on a grid row calls
 * showNote, which copies that row's value in the column titled Note (in any case) into the text
 * box. If the read fails, the grid shows an empty table.
 */
#include "admin/ReturnedNoteDialog.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/Sql.h"
#include "data/WardLists.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Used for all five rows of the patient form, so none of them can be edited.
QLineEdit* readOnly(const QString& text, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setReadOnly(true);
    return e;
}
} // namespace

ReturnedNoteDialog::ReturnedNoteDialog(QSqlDatabase db, const WorkContext& ctx, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("意见及建议"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("住院号"), readOnly(ctx.PatId(), this));
    form->addRow(QStringLiteral("姓名"), readOnly(ctx.PatName, this));
    form->addRow(QStringLiteral("性别"), readOnly(ctx.Sex, this));
    form->addRow(QStringLiteral("主治医师"), readOnly(ctx.MainDoctor(), this));
    form->addRow(QStringLiteral("住院科室"), readOnly(ctx.MedOffice, this));

    m_memo = new QTextEdit(this);
    m_memo->setReadOnly(true);
    auto* memoBox = new QGroupBox(QStringLiteral("意见及建议"), this);
    (new QVBoxLayout(memoBox))->addWidget(m_memo);

    m_model = new RowsModel(this);
    m_grid = new DataGrid(this);
    m_grid->setWholeRowSelection(true);
    auto* gridBox = new QGroupBox(QStringLiteral("历史意见及建议"), this);
    (new QVBoxLayout(gridBox))->addWidget(m_grid);

    auto* close = new QPushButton(QStringLiteral("  关闭  "), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(memoBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gridBox, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    // catchDbError turns a thrown DbError into an empty optional. value_or then gives a table with
    // no titles and no rows, so the dialog still opens.
    const WardLists::Table t = Messages::catchDbError([&] {
                                   return WardLists::returnedNotes(db, ctx.PatId());
                               }).value_or(WardLists::Table());
    m_model->setRows(t.titles, t.rows);
    m_grid->setSourceModel(m_model);
    m_grid->fitColumns(300);
    // The note column is found by its title. If no title matches, m_noteColumn stays -1 and clicks
    // show nothing. If two titles match, the later one wins.
    for (int c = 0; c < t.titles.size(); ++c)
        if (t.titles[c].compare(QLatin1String("Note"), Qt::CaseInsensitive) == 0)
            m_noteColumn = c;
    connect(m_grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { showNote(index.row()); });
}

void ReturnedNoteDialog::showNote(int row)
{
    // This guard covers a table without a Note column, where m_noteColumn is still -1.
    if (m_noteColumn >= 0)
        m_memo->setPlainText(m_grid->value(row, m_noteColumn).toString());
}
