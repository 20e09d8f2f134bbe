/*
 * Builds the comprehensive search dialog for one Source: inputs for a condition, an optional field
 * list, the condition list and a result grid. Conditions live in m_conditions; showConditions
 * rebuilds the list widget from it after every add or remove, so the widget's rows always match
 * its indices. runQuery passes the structured conditions and chosen fields to
 * ComprehensiveQuery::run and loads the rows into the model behind m_grid. Printing and saving
 * read the grid, and saveResult gets its path from m_askPath, a file dialog unless setAskPath
 * replaced it.
 */
#include "queries/QueryWindow.h"

#include "core/Messages.h"
#include "ui/DataGrid.h"
#include "ui/RowsModel.h"
#include "ui/Spreadsheet.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Maximum width of the pane holding inputs, conditions and grid; the first window size adds 40 to
// it for margins.
constexpr int PaneWidth = 1200;
}

QString QueryWindow::sourceTitle(Source source)
{
    // Each Source has a title; the empty return after the switch is reached only by a value
    // outside the enum.
    switch (source) {
    case Source::InHospital:
        return QStringLiteral("在院基本信息查询");
    case Source::Discharged:
        return QStringLiteral("出院基本信息查询");
    case Source::Transfers:
        return QStringLiteral("转科查询");
    }
    return {};
}

QueryWindow::QueryWindow(QSqlDatabase db, Source source,
                         std::function<void(QWidget*)> openOrderSheets, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_conditions(source),
      m_openOrderSheets(std::move(openOrderSheets))
{
    setWindowTitle(QStringLiteral("综合查询"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("添加"), this, &QueryWindow::addCondition);
    bar->addAction(QStringLiteral("删除"), this, &QueryWindow::removeCondition);
    bar->addAction(QStringLiteral("查询"), this, &QueryWindow::runQuery);
    bar->addAction(QStringLiteral("打印"), this, &QueryWindow::printResult);
    bar->addAction(QStringLiteral("导出"), this, &QueryWindow::saveResult);
    bar->addAction(QStringLiteral("医嘱打印"), this, [this] {
        // An empty callback turns this action into a no-op.
        if (m_openOrderSheets)
            m_openOrderSheets(this);
    });
    bar->addAction(QStringLiteral("    退出    "), this, &QDialog::reject);

    m_field = new QComboBox(this);
    m_field->addItems(m_conditions.fieldNames());
    m_relation = new QComboBox(this);
    m_relation->addItems(QueryConditions::relationTexts());
    m_value = new QLineEdit(this);
    m_logic = new QComboBox(this);
    m_logic->addItems(QueryConditions::logicTexts());
    auto* inputs = new QGridLayout;
    const QStringList labels = {QStringLiteral("名称"), QStringLiteral("关系"),
                                QStringLiteral("值"), QStringLiteral("逻辑关系")};
    const QList<QWidget*> boxes = {m_field, m_relation, m_value, m_logic};
    for (int i = 0; i < labels.size(); ++i) {
        inputs->addWidget(new QLabel(labels[i], this), 0, i);
        inputs->addWidget(boxes[i], 1, i);
    }
    // The value column takes the spare width, and the empty third row takes spare height, so the
    // inputs stay at the top.
    inputs->setColumnStretch(2, 1);
    inputs->setRowStretch(2, 1);
    // Enter in the value field adds the condition, the same as the 添加 action.
    connect(m_value, &QLineEdit::returnPressed, this, &QueryWindow::addCondition);

    auto* top = new QHBoxLayout;
    top->addLayout(inputs);
    // Only the in-hospital search offers selectable fields; for the others m_fields stays null and
    // chosenFields returns an empty list.
    if (source == Source::InHospital) {
        m_fields = new QListWidget(this);
        for (const QString& name : ComprehensiveQuery::selectableFields()) {
            auto* item = new QListWidgetItem(name, m_fields);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Unchecked);
        }
        // Names fill columns from top to bottom and wrap into further columns inside the 150-pixel
        // box; Adjust lays them out again on resize.
        m_fields->setFlow(QListView::TopToBottom);
        m_fields->setWrapping(true);
        m_fields->setResizeMode(QListView::Adjust);
        auto* box = new QGroupBox(QStringLiteral("字段"), this);
        (new QVBoxLayout(box))->addWidget(m_fields);
        box->setFixedHeight(150);
        top->addWidget(box, 1);
    } else {
        top->addStretch(1);
    }

    m_conditionList = new QListWidget(this);
    m_conditionList->setFixedHeight(110);

    m_model = new RowsModel(this);
    m_grid = new DataGrid(this);
    m_grid->setSourceModel(m_model);
    m_grid->setWholeRowSelection(true);
    m_grid->setPrintTitle(QString());
    m_grid->setPageFooter(QStringLiteral("第 {page} 页  共 {pages} 页          {date}"));

    auto* pane = new QWidget(this);
    pane->setMaximumWidth(PaneWidth);
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addLayout(top);
    paneLayout->addWidget(m_conditionList);
    paneLayout->addWidget(m_grid, 1);

    // The pane keeps to the left; a wider screen leaves the room on its right empty.
    auto* body = new QHBoxLayout;
    body->addWidget(pane, 1);
    body->addStretch(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(body, 1);
    resize(PaneWidth + 40, 760);

    // The default asks with a save dialog parented to this window; an empty answer means
    // cancelled.
    m_askPath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出"), suggested,
                                            QStringLiteral("Excel 工作簿 (*.xlsx)"));
    };
}

void QueryWindow::showConditions()
{
    // Rebuilt from scratch, so after the first condition is removed the new first line drops its
    // logic word; the last row becomes current, so 删除 removes the newest condition unless another
    // row is picked.
    m_conditionList->clear();
    m_conditionList->addItems(m_conditions.lines());
    if (m_conditionList->count() > 0)
        m_conditionList->setCurrentRow(m_conditionList->count() - 1);
}

void QueryWindow::addCondition()
{
    const QString refusal = m_conditions.add(m_field->currentText(), m_relation->currentText(),
                                             m_value->text(), m_logic->currentText());
    // On refusal the typed value is kept so the user can correct it.
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    m_value->clear();
    showConditions();
}

void QueryWindow::removeCondition()
{
    // With no current row currentRow() is -1, which remove ignores.
    m_conditions.remove(m_conditionList->currentRow());
    showConditions();
}

QStringList QueryWindow::chosenFields() const
{
    QStringList out;
    if (!m_fields)
        return out;
    for (int i = 0; i < m_fields->count(); ++i)
        if (m_fields->item(i)->checkState() == Qt::Checked)
            out << m_fields->item(i)->text();
    return out;
}

bool QueryWindow::runQuery()
{
    // Without conditions nothing is sent to the database.
    if (m_conditions.isEmpty()) {
        Messages::info(QueryConditions::NoConditionMessage);
        return false;
    }
    const auto result = Messages::catchDbError([&] {
        // chosenFields is empty when there is no field list or nothing is checked.
        return ComprehensiveQuery::run(m_db, m_conditions.source(), m_conditions.conditions(),
                                       chosenFields());
    });
    if (!result)
        return false;
    // Rows are replaced only on success; a refused statement leaves the previous result shown.
    m_model->setRows(result->titles, result->rows);
    m_grid->fitColumns(400);
    return true;
}

void QueryWindow::printResult()
{
    m_grid->printPreview();
}

void QueryWindow::saveResult()
{
    // For the transfers search the suggestion is 转科查询_ followed by today's date as eight digits
    // and .xlsx, in the home directory.
    const QString suggested = QDir::home().filePath(
        sourceTitle(m_conditions.source()) + QLatin1Char('_') +
        QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xlsx"));
    QString path = m_askPath(suggested);
    if (path.isEmpty())
        return;
    // The check ignores case, so "a.XLSX" is kept and "a" becomes "a.xlsx".
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    saveResultTo(path);
}

bool QueryWindow::saveResultTo(const QString& path)
{
    SpreadsheetTable table;
    table.sheetName = sourceTitle(m_conditions.source());
    table.headings << sourceTitle(m_conditions.source());
    if (!m_conditions.isEmpty())
        table.headings << QStringLiteral("条件：") + m_conditions.lines().join(QString());
    QList<int> columns;
    // Hidden columns are skipped and the kept indices remembered, so each row's values line up
    // with the titles.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        columns << c;
        table.titles << m_grid->columnTitle(c);
    }
    // Rows and values are read through the grid, as the grid gives them.
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        QVariantList values;
        for (int c : columns)
            values << m_grid->value(row, c);
        table.rows << values;
    }
    QString error;
    // On failure the reason from Spreadsheet::write is shown and false returned.
    if (!Spreadsheet::write(path, table, &error)) {
        Messages::error(error);
        return false;
    }
    return true;
}
