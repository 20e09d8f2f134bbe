/*
 * Dialog over one record's versions: a table on the left lists them in VersionHistory::list order,
 * and tabs on the right show either one version in a read-only editor or the paragraph differences
 * of two. Table rows and m_versions share indices, so every action maps selected rows straight
 * into m_versions; reload() must fill both before any row is used. Restoring goes through the
 * record session and then reloads, so the table follows the new save.
 */
#include "records/VersionsWindow.h"

#include "core/Messages.h"
#include "editor/DocumentEditor.h"
#include "records/RecordSession.h"
#include "records/TextDiff.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

VersionsWindow::VersionsWindow(QSqlDatabase db, RecordSession& session, const QString& patId,
                               const QString& medType, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_session(session), m_patId(patId), m_medType(medType)
{
    setWindowTitle(QStringLiteral("历史版本 - %1（住院号 %2）").arg(medType, patId));
    resize(1100, 720);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(splitter);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(0, 4, left);
    m_table->setHorizontalHeaderLabels({QStringLiteral("版本"), QStringLiteral("保存人"),
                                        QStringLiteral("保存时间"), QStringLiteral("原因")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets two rows be chosen for comparison; restore still insists on exactly
    // one.
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    leftColumn->addWidget(m_table, 1);
    auto* hint = new QLabel(
        QStringLiteral("选一个版本查看；选两个版本（或一个旧版本与当前内容）比较差异。"), left);
    hint->setWordWrap(true);
    leftColumn->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    auto* compare = new QPushButton(QStringLiteral("比较差异"), left);
    auto* restore = new QPushButton(QStringLiteral("恢复此版本"), left);
    auto* close = new QPushButton(QStringLiteral("关闭"), left);
    buttons->addWidget(compare);
    buttons->addWidget(restore);
    buttons->addStretch();
    buttons->addWidget(close);
    leftColumn->addLayout(buttons);

    m_pages = new QTabWidget(splitter);
    m_viewer = new DocumentEditor(m_pages);
    m_viewer->SetDocumentMode(DocumentMode::ReadOnly);
    m_pages->addTab(m_viewer, QStringLiteral("版本内容"));
    auto* diffPage = new QWidget(m_pages);
    auto* diffColumn = new QVBoxLayout(diffPage);
    m_diffTitle = new QLabel(diffPage);
    m_diff = new QTextBrowser(diffPage);
    diffColumn->addWidget(m_diffTitle);
    diffColumn->addWidget(m_diff, 1);
    m_pages->addTab(diffPage, QStringLiteral("差异"));
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({420, 680});
    auto* column = new QVBoxLayout(this);
    column->addWidget(splitter);

    // Only a mouse click on a cell shows a version; moving the selection with the keyboard leaves
    // the right side as it was.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) { showVersion(row); });
    connect(compare, &QPushButton::clicked, this, &VersionsWindow::compareChosen);
    connect(restore, &QPushButton::clicked, this, &VersionsWindow::restoreChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void VersionsWindow::showFor(QSqlDatabase db, RecordSession& session, const QString& patId,
                             const QString& medType, QWidget* parent)
{
    if (!session.isOpen()) {
        Messages::info(QStringLiteral("请先打开病历，再查看它的历史版本。"));
        return;
    }
    // Runs modally on the stack; a database error on the first load ends it before it is shown.
    VersionsWindow window(std::move(db), session, patId, medType, parent);
    if (!window.reload())
        return;
    window.exec();
}

bool VersionsWindow::reload()
{
    // On a database error catchDbError yields empty and the table keeps its previous rows.
    const auto versions =
        Messages::catchDbError([&] { return VersionHistory::list(m_db, m_patId, m_medType); });
    if (!versions)
        return false;
    m_versions = *versions;
    // Setting the row count to zero first drops every old item before the table is sized for the
    // new list.
    m_table->setRowCount(0);
    m_table->setRowCount(int(m_versions.size()));
    for (int i = 0; i < m_versions.size(); ++i) {
        const VersionHistory::Version& v = m_versions[i];
        const QStringList texts = {VersionHistory::caption(v), v.savedBy, v.savedAt, v.why};
        for (int c = 0; c < texts.size(); ++c)
            m_table->setItem(i, c, new QTableWidgetItem(texts[c]));
    }
    m_table->resizeColumnsToContents();
    // Row 0 is the current version, so the window opens on the stored text.
    if (!m_versions.isEmpty()) {
        m_table->selectRow(0);
        showVersion(0);
    }
    return true;
}

std::optional<QString> VersionsWindow::textOf(int row)
{
    // Out-of-range rows, database errors and vanished texts all give nullopt, the last with a
    // warning; callers simply stop.
    if (row < 0 || row >= m_versions.size())
        return std::nullopt;
    const auto text = Messages::catchDbError(
        [&] { return VersionHistory::text(m_db, m_patId, m_medType, m_versions[row]); });
    if (!text)
        return std::nullopt;
    // The outer optional is the database call, the inner one whether the version's text still
    // exists.
    if (!*text) {
        Messages::warn(QStringLiteral("找不到此版本的内容。"));
        return std::nullopt;
    }
    return **text;
}

void VersionsWindow::showVersion(int row)
{
    const std::optional<QString> text = textOf(row);
    if (!text)
        return;
    const QString t = text->trimmed();
    // The viewer is in Free mode only while its content is replaced and returns to ReadOnly
    // afterwards, also when loading fails.
    m_viewer->SetDocumentMode(DocumentMode::Free);
    // A blank or placeholder text opens an empty page instead of being parsed.
    if (t.isEmpty() || t == QStringLiteral("无内容"))
        m_viewer->NewDocument();
    else if (m_viewer->LoadFromText(*text + QLatin1Char(' ')) != 0) {
        m_viewer->NewDocument();
        Messages::warn(QStringLiteral("此版本的内容无法读取。"));
    }
    m_viewer->SetDocumentMode(DocumentMode::ReadOnly);
    m_pages->setCurrentIndex(0);
}

QList<int> VersionsWindow::chosenRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    // Ascending order, which with newest-first rows puts the newer version first.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void VersionsWindow::compareChosen()
{
    QList<int> rows = chosenRows();
    // One old row is compared with the current text at row 0; a lone row 0 stays single and is
    // refused below, as are three or more rows.
    if (rows.size() == 1 && rows[0] != 0)
        rows.prepend(0); // the current text
    if (rows.size() != 2) {
        Messages::info(QStringLiteral("请选择两个版本，或一个旧版本与当前内容比较。"));
        return;
    }
    // Rows run newest first: the lower row is the older version.
    const int newer = rows[0];
    // Example: rows 1 and 3 chosen give newer 1 and older 3; row 2 chosen alone becomes rows 0 and
    // 2.
    const int older = rows[1];
    const std::optional<QString> before = textOf(older);
    const std::optional<QString> after = textOf(newer);
    // Either text missing stops the comparison and the diff tab keeps what it showed before.
    if (!before || !after)
        return;
    // Both sides are reduced to plain text and split into paragraphs, so a change of formatting
    // alone shows no difference.
    const QList<TextDiff::Paragraph> diff =
        TextDiff::paragraphs(TextDiff::splitParagraphs(VersionHistory::plainText(*before)),
                             TextDiff::splitParagraphs(VersionHistory::plainText(*after)));
    m_diffTitle->setText(QStringLiteral("%1 → %2：绿色下划线为增加的内容，红色删除线为删去的内容。")
                             .arg(VersionHistory::caption(m_versions[older]),
                                  VersionHistory::caption(m_versions[newer])));
    m_diff->setHtml(TextDiff::toHtml(diff));
    m_pages->setCurrentIndex(1);
}

void VersionsWindow::restoreChosen()
{
    const QList<int> rows = chosenRows();
    if (rows.size() != 1 || m_versions[rows[0]].current) {
        Messages::info(QStringLiteral("请选择一个要恢复的旧版本。"));
        return;
    }
    // The text is read before the question, so a missing version is reported without asking.
    const std::optional<QString> text = textOf(rows[0]);
    if (!text)
        return;
    if (!Messages::ask(QStringLiteral("用%1的内容保存病历吗？\n当前内容将作为一个历史版本保留。")
                           .arg(VersionHistory::caption(m_versions[rows[0]]))))
        return;
    m_session.restore(*text);
    // Reloading makes the table and viewer follow what the restore saved, showing row 0 again.
    reload();
}
