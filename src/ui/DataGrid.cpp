/*
 * Builds a table view over a chain of models. The caller's model feeds a PendingEditsModel, which
 * holds unsaved edits, new rows and deletions. A GridProxyModel above it sorts, filters and titles
 * the columns for the view. A GroupedHeaderView draws column and group titles, a GridFooter widget
 * lies over the bottom of the viewport, and a GridItemDelegate formats text and builds editors.
 * Inserted, removed, reset, relaid or changed rows in the proxy all recount the footer, and a
 * reset also reapplies the sort marked in the header. save() hands the pending edits to a
 * GridSaver, and printing builds a GridPrinter from the columns and groups in view.
 */
#include "ui/DataGrid.h"

#include "core/Messages.h"
#include "editor/PdfText.h"
#include "ui/GridFooter.h"
#include "ui/GridItemDelegate.h"
#include "ui/GridPrinter.h"
#include "ui/GroupedHeaderView.h"
#include "ui/PendingEditsModel.h"

#include <QKeyEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), m_edits(new PendingEditsModel(this)), m_proxy(new GridProxyModel(this)),
      m_header(new GroupedHeaderView(this)), m_delegate(new GridItemDelegate(this))
{
    // The proxy sits over the edits model, so the view shows pending edits before they are saved.
    // The header is installed before setModel below so that QTableView attaches it to the proxy
    // there.
    m_proxy->setSourceModel(m_edits);
    setHorizontalHeader(m_header);
    // A title click sorts; Qt's default of selecting the column under it would fight that.
    disconnect(m_header, &QHeaderView::sectionPressed, this, &QTableView::selectColumn);
    // The footer takes the header so it can place its cells under the sections. It stays hidden
    // until a footer cell is set and layoutFooter shows it.
    m_footer = new GridFooter(m_header, this);
    m_footer->hide();
    QTableView::setModel(m_proxy);
    setItemDelegate(m_delegate);

    // With the indicator at section -1, enabling sorting below leaves rows in model order until a
    // title is clicked.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    m_header->setSortIndicatorShown(true);
    verticalHeader()->hide();
    // Row height is the font height plus 8 pixels: a 16-pixel font gives 24-pixel rows that may
    // shrink to 20. layoutFooter reuses this default height for the footer.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 4);
    // Pixel steps let the last row scroll clear of the footer, which lies over the rows.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setSelectionMode(SingleSelection);
    // Calls DataGrid's own setReadOnly, so the proxy and the edit triggers start in the read-only
    // state together.
    setReadOnly(true);

    connect(m_edits, &PendingEditsModel::pendingEditsChanged, this,
            [this](bool pending) { emit pendingChangesChanged(pending); });
    // Queued, so the move runs after the delegate's commit and close signals, emitted just before
    // this one, have been handled.
    connect(m_delegate, &GridItemDelegate::nextCellRequested, this, &DataGrid::moveToNextCell,
            Qt::QueuedConnection);
    // The footer paints at section viewport positions, which shift with horizontal scrolling.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
            qOverload<>(&QWidget::update));
    // Any change to the set of rows can change a row-count footer cell and rowCountChanged.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, signal, this, &DataGrid::refreshFooter);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        restoreSort();
        refreshFooter();
    });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &DataGrid::refreshFooter);
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, &DataGrid::refreshFooter);
}

DataGrid::~DataGrid() = default;

void DataGrid::setSourceModel(QAbstractItemModel* model)
{
    // Replaces the model under the edits layer. The filter is reapplied because its default search
    // columns are taken from the columns shown at that moment.
    m_edits->setSourceModel(model);
    applyFilter();
}

QAbstractItemModel* DataGrid::sourceModel() const
{
    return m_edits->sourceModel();
}

// A reload arrives as a reset, which a proxy that does not re-sort on its own would show in
// loaded order under a title still marked as sorted.
void DataGrid::restoreSort()
{
    const int column = m_header->sortIndicatorSection();
    // Skips an indicator beyond the new model's width; for example, section 5 after loading a
    // 3-column model is left unsorted.
    if (column >= 0 && column < m_proxy->columnCount())
        m_proxy->sort(column, m_header->sortIndicatorOrder());
}

// --- columns

void DataGrid::setColumnTitle(int column, const QString& title)
{
    m_proxy->setTitle(column, title);
}

// Splits each entry at its first '|' into a group name and a column title, and gathers runs of
// neighbouring columns with the same group into one header group. Existing groups are cleared
// first. For {"A|x","A|y","z","B|w"}, group A covers columns 0–1, column 2 has none, and B is
// closed at the end as 3–3.
void DataGrid::setColumnTitles(const QStringList& titles)
{
    m_header->clearGroups();
    QString openGroup;
    int groupStart = -1;
    // Ends the open run at `last` if one is open; with no run open it only resets, so it can be
    // called at every boundary.
    auto closeGroup = [&](int last) {
        if (groupStart >= 0)
            m_header->addGroup(openGroup, groupStart, last);
        groupStart = -1;
        openGroup.clear();
    };
    for (int column = 0; column < titles.size(); ++column) {
        const QString& entry = titles[column];
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        const QString group = bar < 0 ? QString() : entry.left(bar);
        // A different group name, or no open run, ends the previous run at the column before. An
        // entry without '|' has an empty group and so closes any run.
        if (group != openGroup || groupStart < 0)
            closeGroup(column - 1);
        // Only a non-empty name opens a run. The same name separated by another column therefore
        // makes two groups, e.g. A, z, A gives A 0–0 and A 2–2.
        if (!group.isEmpty() && groupStart < 0) {
            openGroup = group;
            groupStart = column;
        }
        // The text after the bar becomes the column's own title; an entry without a bar is used
        // whole.
        m_proxy->setTitle(column, bar < 0 ? entry : entry.mid(bar + 1));
    }
    closeGroup(int(titles.size()) - 1);
    // Recomputes the view's geometry and the footer position after the header's groups change.
    updateGeometries();
}

void DataGrid::addColumnGroup(const QString& title, int firstColumn, int lastColumn)
{
    m_header->addGroup(title, firstColumn, lastColumn);
    updateGeometries();
}

QString DataGrid::columnTitle(int column) const
{
    return m_proxy->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DataGrid::setColumnReadOnly(int column, bool readOnly)
{
    m_proxy->setColumnReadOnly(column, readOnly);
}

void DataGrid::setColumnWidths(const QList<int>& widths)
{
    for (int column = 0; column < widths.size(); ++column)
        setColumnWidth(column, widths[column]);
}

void DataGrid::fitColumns(int maxWidth)
{
    // Focus-frame margin on both sides plus 8 pixels; with a 1-pixel margin that is 10 pixels.
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    for (int column : shownColumns()) {
        // Takes the wider of the cells' and the title's size hints; a footer text may then widen
        // the column further.
        int width = std::max(sizeHintForColumn(column), m_header->sectionSizeHint(column));
        const QString footer = footerText(column);
        if (!footer.isEmpty())
            width = std::max(width, fontMetrics().horizontalAdvance(footer) + padding);
        // A maxWidth of 0 or less leaves widths uncapped; with 200, a column wanting 350 pixels
        // gets 200.
        if (maxWidth > 0)
            width = std::min(width, maxWidth);
        setColumnWidth(column, width);
    }
    // A group title wider than its columns widens the last of them.
    for (int g = 0; g < m_header->groups().size(); ++g) {
        const auto& group = m_header->groups()[g];
        const int needed = fontMetrics().horizontalAdvance(group.title) + padding;
        const int have = m_header->groupRect(g).width();
        if (needed > have && !isColumnHidden(group.last))
            setColumnWidth(group.last, columnWidth(group.last) + needed - have);
    }
}

void DataGrid::setDateFormat(int column, const QString& format)
{
    m_delegate->setDateFormat(column, format);
    // Repaints because the delegate applies the date format while painting.
    viewport()->update();
}

void DataGrid::setInputMask(int column, const QString& mask)
{
    // Only editors opened afterwards get the mask; display is unchanged, so no repaint is needed.
    m_delegate->setInputMask(column, mask);
}

void DataGrid::setReadOnly(bool readOnly)
{
    // Read-only works at two levels: the proxy marks every column read-only, and the view starts
    // no editor. When editable, a double click, a click on the selected cell, the platform edit
    // key or any typing starts one.
    m_readOnly = readOnly;
    m_proxy->setAllReadOnly(readOnly);
    setEditTriggers(readOnly ? NoEditTriggers
                             : DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
}

void DataGrid::setWholeRowSelection(bool wholeRow)
{
    setSelectionBehavior(wholeRow ? SelectRows : SelectItems);
}

// --- pick lists

void DataGrid::setPickList(int column, const PickList& list)
{
    m_proxy->setPickList(column, list);
}

void DataGrid::setPickListProvider(int column, GridProxyModel::PickListProvider provider)
{
    m_proxy->setPickListProvider(column, std::move(provider));
}

void DataGrid::clearPickList(int column)
{
    m_proxy->clearPickList(column);
}

// --- filtering

QList<int> DataGrid::shownColumns() const
{
    QList<int> columns;
    // Walks visual positions, so the list follows the order the user sees after moving columns. It
    // returns logical model column numbers and leaves out hidden columns.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (!isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

void DataGrid::setFilterText(const QString& text)
{
    m_filterText = text;
    applyFilter();
}

QString DataGrid::filterText() const
{
    return m_filterText;
}

void DataGrid::setFilterColumns(const QList<int>& columns)
{
    m_filterColumns = columns;
    applyFilter();
}

// The shown columns are captured when the filter is applied; hiding a column later changes the
// searched set only on the next call.
void DataGrid::applyFilter()
{
    // Hidden columns (keys, bookkeeping) would match texts the user cannot see.
    m_proxy->setTextFilter(m_filterText,
                           m_filterColumns.isEmpty() ? shownColumns() : m_filterColumns);
    // Refiltering changes the rows in view, so the row-count footer is recomputed.
    refreshFooter();
}

// --- footer

void DataGrid::setFooterText(int column, const QString& text)
{
    // Each column holds one footer cell, so a later call replaces a row-count cell with text or
    // the reverse.
    m_footerCells.insert(column, {text, false});
    refreshFooter();
    // The first cell set makes the footer appear and reserves its height in the scroll range.
    layoutFooter();
}

void DataGrid::setFooterRowCount(int column)
{
    m_footerCells.insert(column, {QString(), true});
    refreshFooter();
    layoutFooter();
}

void DataGrid::setFooterColor(const QColor& color)
{
    m_footer->setColor(color);
}

void DataGrid::clearFooter()
{
    m_footerCells.clear();
    refreshFooter();
    layoutFooter();
}

QString DataGrid::footerText(int column) const
{
    return m_footer->text(column);
}

int DataGrid::rowCount() const
{
    int rows = 0;
    // Counts proxy rows, so filtered-out rows are excluded. It also skips rows whose column-0 row
    // state is Deleted.
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        if (m_proxy->index(row, 0).data(PendingEditsModel::RowStateRole).toInt() !=
            PendingEditsModel::Deleted)
            ++rows;
    }
    return rows;
}

void DataGrid::refreshFooter()
{
    // Footer texts are rebuilt on every call: count cells get the current row count, others keep
    // their fixed text.
    const int rows = rowCount();
    QHash<int, QString> texts;
    for (auto it = m_footerCells.cbegin(); it != m_footerCells.cend(); ++it)
        texts.insert(it.key(), it->count ? QString::number(rows) : it->text);
    m_footer->setTexts(texts);
    // m_lastRowCount starts at -1, so the first refresh always emits, even for 0 rows. After that
    // the signal fires only when the count changes.
    if (rows != m_lastRowCount) {
        m_lastRowCount = rows;
        emit rowCountChanged(rows);
    }
}

void DataGrid::layoutFooter()
{
    // Places the footer over the bottom strip of the viewport, one default row high. It enlarges
    // the vertical range by that height so the last row can scroll above it. For example, 600
    // pixels of rows in a 400-pixel viewport with a 24-pixel footer give a range of 0..224 instead
    // of 0..200.
    const bool shown = !m_footerCells.isEmpty();
    const int height = shown ? verticalHeader()->defaultSectionSize() : 0;
    const QRect area = viewport()->geometry();
    // bottom()+1 is the viewport's lower edge, so the footer's bottom meets it; the coordinates
    // are in the grid's own space, since the grid is the footer's parent.
    m_footer->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    m_footer->setVisible(shown);
    // Raised so it paints above the viewport it overlaps.
    m_footer->raise();
    // With no footer, the range set by QTableView is kept.
    if (shown) {
        // Room for the footer under the last row.
        QScrollBar* bar = verticalScrollBar();
        const int content = verticalHeader()->length();
        bar->setRange(0, std::max(0, content - (area.height() - height)));
    }
}

void DataGrid::updateGeometries()
{
    // The base layout pass recomputes the scroll ranges, so the footer's layout and extra range
    // are applied after it.
    QTableView::updateGeometries();
    layoutFooter();
}

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!m_footer->isVisible() || !index.isValid())
        return;
    // After the base scroll, a row ending behind the footer scrolls further by the overlap plus
    // one. For example, a row bottom of 390 in a 400-pixel viewport with a 24-pixel footer gives
    // 390 - 376 = 14, so the bar moves 15 pixels.
    const int hidden = visualRect(index).bottom() - (viewport()->height() - m_footer->height());
    if (hidden > 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + hidden + 1);
}

// --- values

int DataGrid::sourceRow(int row) const
{
    // Maps through both layers: proxy row to edits-model row, then through
    // PendingEditsModel::sourceRow to the caller's model.
    return m_edits->sourceRow(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
}

QVariant DataGrid::value(int row, int column) const
{
    // EditRole gives the stored value, unlike shownText, which formats it as painted.
    return m_proxy->index(row, column).data(Qt::EditRole);
}

QString DataGrid::shownText(int row, int column) const
{
    return m_delegate->textFor(m_proxy->index(row, column));
}

bool DataGrid::setValue(int row, int column, const QVariant& stored)
{
    // Writes into the edits model, not the caller's model, so the change waits for save(); the
    // result is the edits model's setData result.
    return m_edits->setData(m_proxy->mapToSource(m_proxy->index(row, column)), stored,
                            Qt::EditRole);
}

QWidget* DataGrid::openEditor() const
{
    // An editor exists only in EditingState, and it is looked up as the current cell's index
    // widget.
    return state() == EditingState ? indexWidget(currentIndex()) : nullptr;
}

int DataGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

// --- batch editing

void DataGrid::setSaver(GridSaver* saver)
{
    m_saver = saver;
}

int DataGrid::appendRow(const QHash<int, QVariant>& values)
{
    // The row is added to the edits model. The proxy's sort and filter decide where it shows; if
    // it is filtered out, shown is invalid and -1 is returned.
    const int editRow = m_edits->appendRow(values);
    const QModelIndex shown = m_proxy->mapFromSource(m_edits->index(editRow, 0));
    const QList<int> columns = shownColumns();
    // The first column in visual order becomes current, so typing starts at the left of the new
    // row.
    if (shown.isValid() && !columns.isEmpty()) {
        const QModelIndex first = m_proxy->index(shown.row(), columns.first());
        setCurrentIndex(first);
        scrollTo(first);
    }
    return shown.row();
}

bool DataGrid::deleteRow(int row)
{
    if (row < 0 || row >= m_proxy->rowCount())
        return false;
    // An open editor is closed and its typing dropped, so it does not write into the row being
    // marked.
    if (QWidget* editor = openEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    const QModelIndex edited = m_proxy->mapToSource(m_proxy->index(row, 0));
    // A row already marked deleted returns false, so deleting it twice changes nothing.
    if (m_edits->rowState(edited.row()) == PendingEditsModel::Deleted)
        return false;
    m_edits->markDeleted(edited.row());
    // The proxy is refiltered only when it hides deleted rows, so the marked row leaves the view.
    if (m_proxy->hidesDeletedRows())
        m_proxy->refilter();
    refreshFooter();
    return true;
}

void DataGrid::setDeletedRowsHidden(bool hidden)
{
    m_proxy->setHideDeletedRows(hidden);
    refreshFooter();
}

bool DataGrid::hasPendingChanges() const
{
    return m_edits->hasPendingEdits();
}

bool DataGrid::save()
{
    m_lastError.clear();
    if (QWidget* editor = openEditor()) {
        // The cell being typed in is part of what the user means to save.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // With nothing pending, save succeeds without touching the model or the saver.
    if (!m_edits->hasPendingEdits())
        return true;
    QAbstractItemModel* model = m_edits->sourceModel();
    if (!model) {
        // Fails with a fixed message when there is no model to save to.
        m_lastError = QStringLiteral("没有可保存的数据");
        return false;
    }
    const PendingEdits edits = m_edits->pendingEdits();
    // Without a saver set, the grid's own ModelSaver member is used.
    GridSaver* saver = m_saver ? m_saver : &m_modelSaver;
    // The saving flag is set only around the saver's call and is cleared whatever the result.
    m_edits->setSaving(true);
    QString error;
    const bool saved = saver->save(*model, edits, &error);
    m_edits->setSaving(false);
    if (!saved) {
        // An empty error from the saver is replaced by a fixed message, so lastError() is not
        // empty after a failure.
        m_lastError = error.isEmpty() ? QStringLiteral("保存失败") : error;
        return false;
    }
    // Pending edits are dropped only after success; on failure they all remain for another
    // attempt.
    m_edits->discard();
    if (m_proxy->hidesDeletedRows())
        m_proxy->refilter();
    refreshFooter();
    return true;
}

void DataGrid::cancel()
{
    if (QWidget* editor = openEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    m_edits->discard();
    // Refilters whatever the hiding setting is, since dropped new rows and restored deleted rows
    // change what passes the filter.
    m_proxy->refilter();
    refreshFooter();
}

// --- printing

GridPrinter DataGrid::makePrinter() const
{
    // The printer reads the proxy, so it sees sorted, filtered rows with pending edits. Columns
    // are listed in visual order with their current titles and widths.
    GridPrinter printer(*m_proxy);
    QList<GridPrinter::Column> columns;
    QHash<int, int> position;
    for (int column : shownColumns()) {
        position.insert(column, int(columns.size()));
        columns.append({column, columnTitle(column), columnWidth(column)});
    }
    QList<GridPrinter::Group> groups;
    for (const auto& g : m_header->groups()) {
        // Each header group is re-expressed as positions among the shown columns. For a group over
        // model columns 2–4 with column 3 hidden and shown order [0,2,4], the group covers
        // positions 1..2. A group whose columns are all hidden keeps last at -1 and is dropped.
        int first = INT_MAX;
        int last = -1;
        for (int c = g.first; c <= g.last; ++c) {
            if (position.contains(c)) {
                first = std::min(first, position[c]);
                last = std::max(last, position[c]);
            }
        }
        if (last >= 0)
            groups.append({g.title, first, last});
    }
    printer.setColumns(columns);
    printer.setGroups(groups);
    printer.setTitle(m_printTitle);
    printer.setPageFooter(m_pageFooter);
    QHash<int, QString> footer;
    for (auto it = m_footerCells.cbegin(); it != m_footerCells.cend(); ++it)
        footer.insert(it.key(), m_footer->text(it.key()));
    printer.setFooterTexts(footer);
    // QFont reports -1 points for a pixel-sized font, so 10 points is used then.
    printer.setFontPointSize(font().pointSizeF() > 0 ? font().pointSizeF() : 10);
    // Cells print the same text the delegate paints on screen.
    printer.setCellText([this](const QModelIndex& index) { return m_delegate->textFor(index); });
    // Rows marked deleted but still in view are left out of the printout.
    printer.setRowFilter([this](int row) {
        return m_proxy->index(row, 0).data(PendingEditsModel::RowStateRole).toInt() !=
               PendingEditsModel::Deleted;
    });
    return printer;
}

bool DataGrid::printPrepared(QPrinter* printer) const
{
    // A failed print returns before the PDF text step.
    if (!makePrinter().print(*printer))
        return false;
    // A PDF file is read and searched by its text, not only looked at.
    PdfText::correctPrinterOutput(*printer);
    return true;
}

bool DataGrid::print(QPrinter* printer)
{
    if (!printer)
        return false;
    // Page setup is applied here, before printing; printPreview does the same once before opening
    // its dialog.
    makePrinter().preparePrinter(*printer);
    return printPrepared(printer);
}

bool DataGrid::exportPdf(const QString& path)
{
    // Uses a local high-resolution printer writing PDF to `path`, with the print title as the
    // document name.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(m_printTitle);
    return print(&printer);
}

void DataGrid::printPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    makePrinter().preparePrinter(printer);
    QPrintPreviewDialog dialog(&printer, window());
    dialog.setWindowTitle(m_printTitle.isEmpty() ? QStringLiteral("打印预览") : m_printTitle);
    // The dialog may paint several times. failed stays true once any paint fails, and the error is
    // shown once, after the dialog closes.
    bool failed = false;
    // Page setup chosen in the dialog is kept: the printer is prepared once, before it opens.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [&](QPrinter* p) { failed = !printPrepared(p) || failed; });
    dialog.exec();
    if (failed)
        Messages::error(QStringLiteral("打印机不能开始打印"));
}

// --- keyboard

void DataGrid::setEnterMovesToNextCell(bool on)
{
    m_enterMoves = on;
    m_delegate->setEnterMovesToNextCell(on);
}

void DataGrid::moveToNextCell()
{
    const QModelIndex current = currentIndex();
    const QList<int> columns = shownColumns();
    // Moves right through the shown columns in visual order and wraps to the first shown column of
    // the next row. On the last cell of the last row nothing moves. A current cell in a hidden
    // column gives at = -1 and goes straight to the next row.
    if (!current.isValid() || columns.isEmpty())
        return;
    const qsizetype at = columns.indexOf(current.column());
    QModelIndex next;
    if (at >= 0 && at + 1 < columns.size())
        next = m_proxy->index(current.row(), columns[at + 1]);
    else if (current.row() + 1 < m_proxy->rowCount())
        next = m_proxy->index(current.row() + 1, columns.first());
    if (next.isValid()) {
        setCurrentIndex(next);
        scrollTo(next);
    }
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter outside an editor moves on here. Inside an editor, the delegate's event filter takes
    // Enter instead.
    if (enter && m_enterMoves && state() != EditingState) {
        moveToNextCell();
        return event->accept();
    }
    QTableView::keyPressEvent(event);
}
