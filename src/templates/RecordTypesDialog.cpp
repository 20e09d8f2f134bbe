/*
 * Lists the record types that the patient in the context does not have yet, lets the user tick
 * some, and passes the ticked names to RecordTypeCommands::addChosen on "保存". Ticks are kept in
 * two places that move together: m_ticked holds model rows, and the Chosen cell shows "√". The
 * grid filters on the type name, so toggle maps a shown row back to a model row before changing
 * either.
 */
#include "templates/RecordTypesDialog.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/RecordTypes.h"
#include "templates/RecordTypeCommands.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Tick = QStringLiteral("√");
}

RecordTypesDialog::RecordTypesDialog(QSqlDatabase db, const WorkContext& ctx, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("病历类型"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    m_search = new QLineEdit(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("查找："), this));
    searchRow->addWidget(m_search, 1);

    m_model = new RowsModel(this);
    m_grid = new DataGrid(this);
    m_grid->setWholeRowSelection(true);
    m_grid->setSourceModel(m_model);
    m_grid->setFilterColumns({TypeName});

    m_save = new QPushButton(QStringLiteral("保存"), this);
    auto* quit = new QPushButton(QStringLiteral("  退出  "), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_search, &QLineEdit::textChanged, this, &RecordTypesDialog::search);
    // The two handlers split the columns: a single click ticks only in Chosen, and a double click
    // ticks only elsewhere, so no column is handled by both signals.
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == Chosen)
            toggle(index.row());
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() != Chosen)
            toggle(index.row());
    });
    connect(m_save, &QPushButton::clicked, this, &RecordTypesDialog::save);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    load();
    setFixedSize(560, 460);
}

void RecordTypesDialog::load()
{
    // Ticks are model row numbers, so they are cleared before the rows are replaced.
    m_ticked.clear();
    const auto types =
        Messages::catchDbError([&] { return RecordTypes::missingFor(m_db, m_ctx.PatId()); });
    QList<QVariantList> rows;
    if (types)
        for (const RecordTypes::Choice& c : *types)
            rows.append({QString(), c.medType, c.holdOperator, c.medId});
    // Filled while no grid looks at it: a grid answers every row added, one by one.
    m_grid->setSourceModel(nullptr);
    m_model->setRows({QStringLiteral("选择"), QStringLiteral("病历类型名称"),
                      QStringLiteral("所属科室"), QStringLiteral("编号")},
                     rows);
    m_grid->setSourceModel(m_model);
    m_grid->setColumnWidths({48, 240, 140, 70});
}

void RecordTypesDialog::search(const QString& text)
{
    // Text made only of spaces clears the box instead of filtering; the clear fires textChanged
    // again with empty text, and that call clears the filter.
    if (text.trimmed().isEmpty() && !text.isEmpty()) {
        m_search->clear();
        return;
    }
    m_grid->setFilterText(text.trimmed());
}

void RecordTypesDialog::toggle(int row)
{
    // Example: with a filter that shows only model rows 2 and 5, shown row 1 maps to source row 5;
    // a result out of range is ignored.
    const int source = m_grid->sourceRow(row);
    if (source < 0 || source >= m_model->rowCount())
        return;
    const bool ticked = !m_ticked.contains(source);
    if (ticked)
        m_ticked.insert(source);
    else
        m_ticked.remove(source);
    m_model->setData(m_model->index(source, Chosen), ticked ? Tick : QString());
}

QStringList RecordTypesDialog::chosen() const
{
    QStringList out;
    // Walks the model rows rather than m_ticked, so the names come out in list order whatever the
    // order of ticking.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_ticked.contains(row))
            out << m_model->index(row, TypeName).data().toString();
    return out;
}

void RecordTypesDialog::save()
{
    // addChosen shows its own messages; the dialog stays open when it returns false.
    if (RecordTypeCommands::addChosen(m_db, m_ctx, chosen()))
        accept();
}
