/*
 * Read-only dialog over the treatment plans. The kind box picks a kind, rebuildTree lists its
 * units with their diseases as children, and clicking a disease node loads that plan's text
 * through the library into the read-only box. The import action is offered only when mayImport
 * holds at construction, and a successful import rebuilds the tree. All data passes through the
 * one TreatmentPlanLibrary member, which tells refusals and errors itself.
 */
#include "templates/TreatmentPlanViewer.h"

#include "core/AppPaths.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Only disease nodes name a plan; a unit node is told apart by its place, never by its text,
// since a disease may bear its unit's name.
constexpr int DiseaseRole = Qt::UserRole;
} // namespace

TreatmentPlanViewer::TreatmentPlanViewer(QSqlDatabase db, const WorkContext& ctx, QWidget* parent)
    : QDialog(parent), m_library(std::move(db), ctx)
{
    setWindowTitle(QStringLiteral("诊疗方案"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("    退出    "), this, &QDialog::reject);
    m_import = bar->addAction(QStringLiteral("导入"), this, &TreatmentPlanViewer::chooseFolder);
    m_import->setToolTip(
        QStringLiteral("从文件夹导入诊疗方案：西医或中医/科室/疾病名称.txt（UTF-8）"));
    // Decided once, when the dialog is built.
    m_import->setVisible(m_library.mayImport());

    m_kind = new QComboBox(this);
    m_kind->addItems(TreatmentPlanLibrary::kinds());
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("类别"), this));
    kindRow->addWidget(m_kind, 1);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(kindRow);
    leftLayout->addWidget(m_tree, 1);
    auto* columns = new QSplitter(Qt::Horizontal, this);
    columns->addWidget(left);
    columns->addWidget(m_text);
    columns->setStretchFactor(1, 1);
    // 230 and 570 fill the splitter's share of the fixed 820-pixel width after the 6-pixel side
    // margins.
    columns->setSizes({230, 570});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(bar);
    layout->addWidget(columns, 1);
    setFixedSize(820, 560);

    // Switching kind rebuilds the tree, which also empties the text box.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { rebuildTree(); });
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { clickNode(node); });
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // Expanding everything reports leaves as expanded too; only units change their picture.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [open](QTreeWidgetItem* node) {
        if (node->childCount() > 0)
            node->setIcon(0, open);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [closed](QTreeWidgetItem* node) {
        if (node->childCount() > 0)
            node->setIcon(0, closed);
    });
    // Fills the tree for the kind first shown in the box.
    rebuildTree();
}

void TreatmentPlanViewer::rebuildTree()
{
    // Both are cleared before the query, so a database error leaves an empty tree and text box.
    m_text->clear();
    m_tree->clear();
    const auto units = m_library.units(m_kind->currentText());
    if (!units)
        return;
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon leaf(AppPaths::picture(QStringLiteral("tree_document.png")));
    for (const TreatmentPlanRows::Unit& u : *units) {
        auto* top = new QTreeWidgetItem(m_tree, {u.name});
        // A unit without diseases cannot be opened, so it gets the document picture instead of a
        // folder.
        top->setIcon(0, u.diseases.isEmpty() ? leaf : closed);
        for (const QString& d : u.diseases) {
            auto* child = new QTreeWidgetItem(top, {d});
            // Only disease nodes carry the flag that clickNode tests.
            child->setData(0, DiseaseRole, true);
            child->setIcon(0, leaf);
        }
    }
}

void TreatmentPlanViewer::clickNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // A unit node, which lacks the flag, empties the text box.
    if (!node->data(0, DiseaseRole).toBool()) {
        m_text->clear();
        return;
    }
    // A flagged node always has a unit parent, since diseases are only created under a unit node.
    // When plan yields nothing, the earlier text stays and the library has already told why.
    if (const auto plan =
            m_library.plan(m_kind->currentText(), node->parent()->text(0), node->text(0)))
        m_text->setPlainText(*plan);
}

void TreatmentPlanViewer::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("选择诊疗方案所在的文件夹"), QString());
    // A cancelled dialog returns an empty path, and nothing is imported.
    if (!folder.isEmpty())
        importFrom(folder);
}

void TreatmentPlanViewer::importFrom(const QString& folder)
{
    // The tree is rebuilt only when the import stored plans; after a refusal or a failure it stays
    // as it was.
    if (m_library.importFolder(folder))
        rebuildTree();
}
