/*
 * Builds a page of two panes side by side in a splitter: a grid of rows fetched for an office and
 * a doctor, and a read-only viewer that shows the record text of the row clicked. load fills the
 * model and sizes the grid. A click goes through showRow, which reads the text by the row's first
 * column. The viewer turns every edit away, and its context menu holds one copy action that also
 * puts the copied text in the work context's scratch text. Database errors go through
 * Messages::catchDbError, and an empty result makes each step stop without changing anything.
 */
#include "records/ReferencePage.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/Sql.h"
#include "data/WardLists.h"
#include "editor/ContextMenuRequest.h"
#include "editor/DocumentEditor.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>

ReferencePage::ReferencePage(QSqlDatabase db, WorkContext& ctx, QWidget* parent)
    : QWidget(parent), m_db(std::move(db)), m_ctx(ctx)
{
    m_model = new RowsModel(this);
    m_grid = new DataGrid(this);
    m_grid->setSourceModel(m_model);
    m_grid->setWholeRowSelection(true);
    m_viewer = new DocumentEditor(this);
    m_viewer->ShowHorizontalRuler(false);
    m_viewer->ShowVerticalRuler(false);
    m_viewer->SetDocumentMode(DocumentMode::ReadOnly);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_grid);
    m_splitter->addWidget(m_viewer);
    // Only the viewer takes extra width when the page grows, so the grid keeps the width fitGrid
    // gave it.
    m_splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    connect(m_grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { showRow(index.row()); });
    // Nobody writes here: every edit is turned away, whatever the mode.
    connect(m_viewer, &DocumentEditor::BeforeEdit, this, [](EditRequest* r) { r->refuse(); });
    // The editor's own menu is held back so only this one shows, and exec blocks until an action
    // is chosen or the menu closes.
    connect(m_viewer, &DocumentEditor::BeforeShowContextMenu, this, [this](ContextMenuRequest* r) {
        r->suppressOwnMenu();
        QMenu menu;
        menu.addAction(QStringLiteral("复制"), this, &ReferencePage::copySelection);
        menu.exec(r->globalPosition());
    });
}

void ReferencePage::load(const QString& office, const QString& doctor)
{
    const auto t =
        Messages::catchDbError([&] { return WardLists::referenceDocuments(m_db, office, doctor); });
    // On a database error the grid keeps the rows it had.
    if (!t)
        return;
    m_model->setRows(t->titles, t->rows);
    m_grid->setSourceModel(m_model);
    m_grid->fitColumns(MaxColumnWidth);
    // Runs after fitColumns because it adds up the column widths just fitted.
    fitGrid();
    m_viewer->ShowHorizontalRuler(false);
    m_viewer->ShowVerticalRuler(false);
    m_viewer->SetDocumentMode(DocumentMode::ReadOnly);
}

void ReferencePage::showRow(int row)
{
    if (m_grid->rowCount() == 0) {
        Messages::info(QStringLiteral("无记录！"));
        m_splitter->setFocus();
        return;
    }
    const auto text = Messages::catchDbError(
        [&] { return WardLists::recordText(m_db, m_grid->value(row, 0).toLongLong()); });
    if (!text)
        return;
    // A nonzero return from LoadFromText is taken as a failure to load.
    if (m_viewer->LoadFromText(*text + QLatin1Char(' ')) != 0) {
        // The row clicked has nothing to show; the record shown before is another one.
        m_viewer->NewDocument();
        Messages::info(QStringLiteral("没有参考文档！"));
    }
    // Whichever branch ran, the viewer ends read-only.
    m_viewer->SetDocumentMode(DocumentMode::ReadOnly);
    m_splitter->setFocus();
}

void ReferencePage::fitGrid()
{
    // The grid gets the width of all its columns, so that none hides behind the viewer, but
    // never more than a share of the page: the record beside it is what is read.
    const QHeaderView* rowTitles = m_grid->verticalHeader();
    int needed = 2 * m_grid->frameWidth() + (rowTitles->isHidden() ? 0 : rowTitles->width()) +
                 m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_grid->isColumnHidden(c))
            needed += m_grid->columnWidth(c);
    const int total = m_splitter->width() - m_splitter->handleWidth();
    // For example, with needed 700 and a splitter 1005 wide with a 5 px handle, total is 1000 and
    // the cap is 600, so the grid gets 600. The grid pane is only widened, never narrowed, so a
    // width the user dragged larger is kept.
    const int grid = qMin(needed, total * 3 / 5);
    if (m_splitter->sizes().value(0) < grid)
        m_splitter->setSizes({grid, total - grid});
}

void ReferencePage::copySelection()
{
    // Copy goes through the system clipboard, so the clipboard and the scratch text end up holding
    // the same text.
    m_viewer->Copy();
    m_ctx.ScratchText = QApplication::clipboard()->text();
}
