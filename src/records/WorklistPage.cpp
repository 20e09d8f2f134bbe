/*
 * Page that shows the operator's worklist and opens a record when a row is clicked. reload() and
 * the background timer both load the list through Worklist::load and pass it to show(), which
 * fills the table, the summary and the overdue count; only reload() reports database errors.
 * openRow() either brings the editor forward for the record already open or, once the session
 * agrees to leave the current record, fills the work context and sets its open request.
 */
#include "records/WorklistPage.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "records/RecordSession.h"
#include "records/Worklist.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

WorklistPage::WorklistPage(QSqlDatabase db, WorkContext& ctx, RecordSession& session,
                           QWidget* parent)
    : QWidget(parent), m_db(std::move(db)), m_ctx(ctx), m_session(session)
{
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_summary = new QLabel(this);
    auto* refresh = new QPushButton(QStringLiteral("刷新"), this);
    top->addWidget(m_summary, 1);
    top->addWidget(refresh);
    column->addLayout(top);
    // Column order follows the Column enum; ColumnCount sizes both the table and the cell loop in
    // show().
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("床号"), QStringLiteral("姓名"),
                                        QStringLiteral("病历类型"), QStringLiteral("主治医师"),
                                        QStringLiteral("状态"), QStringLiteral("时限")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(m_table, 1);
    connect(refresh, &QPushButton::clicked, this, &WorklistPage::reload);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) { openRow(row); });
    // The timer stays idle until startRefresh() is called.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A refresh in the background stays silent: a server away now and then is not the
        // doctor's business until he asks for the list.
        try {
            show(Worklist::load(m_db, m_ctx.OperatorOffice,
                                {m_ctx.Operator, m_ctx.OperatorLevel, {}}));
        } catch (const DbError&) {
        }
    });
}

QString WorklistPage::overdueText(int count)
{
    return QStringLiteral("超时病历：%1").arg(count);
}

void WorklistPage::startRefresh(int intervalMs)
{
    // Starting a running timer restarts it with the new interval.
    m_timer->start(intervalMs);
}

bool WorklistPage::reload()
{
    // Load errors are shown by catchDbError; the table then keeps the previous list.
    const auto items = Messages::catchDbError([&] {
        return Worklist::load(m_db, m_ctx.OperatorOffice,
                              {m_ctx.Operator, m_ctx.OperatorLevel, {}});
    });
    if (!items)
        return false;
    show(*items);
    return true;
}

void WorklistPage::show(const QList<WorklistRules::Item>& items)
{
    // m_items keeps the table's row order, so openRow() can index it by row.
    m_items = items;
    m_table->setRowCount(0);
    m_table->setRowCount(int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        const WorklistRules::Item& item = items[i];
        const QStringList texts = {item.row.bedNumber,
                                   item.row.patName,
                                   item.row.medType,
                                   item.row.mainDoctor,
                                   WorklistRules::stateText(item),
                                   WorklistRules::timeText(item)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* cell = new QTableWidgetItem(texts[c]);
            // Every cell of a red item gets the dark red text, not only the state column.
            if (item.red())
                cell->setForeground(QColor(0xc0, 0x1c, 0x1c));
            m_table->setItem(i, c, cell);
        }
    }
    m_table->resizeColumnsToContents();
    const int overdue = WorklistRules::overdueCount(items);
    m_summary->setText(QStringLiteral("%1：待完成及待审阅病历 %2 份，其中超时 %3 份")
                           .arg(m_ctx.Operator)
                           .arg(items.size())
                           .arg(overdue));
    // m_overdue starts at -1, so the first list always emits its count, even zero; later lists
    // emit only on a change.
    if (overdue != m_overdue) {
        m_overdue = overdue;
        emit overdueCountChanged(overdue);
    }
}

void WorklistPage::openRow(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    const WorklistQuery::Row r = m_items[row].row;
    const QString request = WorklistRules::openRequestText(r);
    // The same request with a record open only brings the editor forward; with no record open the
    // request is sent again.
    if (request == m_ctx.OpenRequest() && m_session.isOpen()) {
        if (m_showEditor)
            m_showEditor();
        return;
    }
    // If the session declines to leave the current record, nothing in the context changes.
    if (!m_session.confirmLeave())
        return;
    // The same fields a click on the record's node in the patient tree fills.
    m_ctx.PatName = r.patName;
    m_ctx.setPatId(r.patId);
    m_ctx.InDate = r.inDate;
    m_ctx.BedNumber = r.bedNumber;
    m_ctx.SelPatId = r.patId;
    m_ctx.SelPatName = r.patName;
    m_ctx.SelBedNumber = r.bedNumber;
    m_ctx.SelMedType = r.medType;
    m_ctx.MedType = r.medType;
    m_ctx.DocumentKind = QStringLiteral("医");
    m_ctx.SelectedNode = r.medType;
    m_ctx.NodeLevel = QStringLiteral("1");
    // Clearing first makes the next call a change even when this request is already set, as for a
    // record since closed.
    if (request == m_ctx.OpenRequest())
        m_ctx.setOpenRequest(QString());
    m_ctx.setOpenRequest(request);
}
