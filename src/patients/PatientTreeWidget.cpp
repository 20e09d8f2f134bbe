#include "patients/PatientTreeWidget.h"

#include "core/AppPaths.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int EntryRole = Qt::UserRole + 1;
constexpr int PatientRole = Qt::UserRole;

// Qt tints the icon of a selected item with the highlight colour, and the blue figure of a male
// patient vanished in the blue selection bar. Selected, an icon keeps its own colours inside a
// white outline, which stands out from any highlight.
QIcon treeIcon(const QString& picture)
{
    const QPixmap normal(AppPaths::picture(picture));
    QIcon icon(normal);
    if (normal.isNull())
        return icon;
    QImage outline = normal.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&outline);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(outline.rect(), Qt::white);
    }
    QImage selected(outline.size(), QImage::Format_ARGB32_Premultiplied);
    selected.fill(Qt::transparent);
    {
        QPainter p(&selected);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                p.drawImage(QPoint(dx, dy), outline);
        p.drawPixmap(0, 0, normal);
    }
    icon.addPixmap(QPixmap::fromImage(selected), QIcon::Selected);
    return icon;
}
} // namespace

PatientTreeWidget::PatientTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    // The current item moves apart from the selection (see the class comment), so it needs a
    // mark of its own.
    setStyleSheet(
        QStringLiteral("QTreeView::item { height: 26px; }"
                       "QTreeView::item:focus:!selected { border: 1px dotted #1d3b57; }"));
}

void PatientTreeWidget::setPatients(const QList<PatientTree::Patient>& patients)
{
    const QIcon male = treeIcon(QStringLiteral("tree_patient_male.png"));
    const QIcon female = treeIcon(QStringLiteral("tree_patient_female.png"));
    const QIcon document = treeIcon(QStringLiteral("tree_document.png"));
    const QIcon fixed = treeIcon(QStringLiteral("tree_fixed_entry.png"));
    setUpdatesEnabled(false);
    clear();
    m_patients = patients;
    QList<QTreeWidgetItem*> roots;
    roots.reserve(m_patients.size());
    for (int i = 0; i < m_patients.size(); ++i) {
        const PatientTree::Patient& p = m_patients[i];
        auto* item = new QTreeWidgetItem(QStringList{p.nodeText()});
        item->setData(0, PatientRole, i);
        item->setData(0, EntryRole, -1);
        item->setIcon(0, p.Sex.trimmed() == QStringLiteral("女") ? female : male);
        for (int j = 0; j < p.directory.size(); ++j) {
            const PatientTree::DirectoryEntry& e = p.directory[j];
            auto* child = new QTreeWidgetItem(item, QStringList{e.nodeText()});
            child->setData(0, PatientRole, i);
            child->setData(0, EntryRole, j);
            child->setIcon(0, e.isFixedEntry() ? fixed : document);
        }
        roots.append(item);
    }
    addTopLevelItems(roots);
    setUpdatesEnabled(true);
}

int PatientTreeWidget::patientIndex(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    const int i = item->data(0, PatientRole).toInt();
    return i >= 0 && i < m_patients.size() ? i : -1;
}

int PatientTreeWidget::entryIndex(const QTreeWidgetItem* item)
{
    return item ? item->data(0, EntryRole).toInt() : -1;
}

QTreeWidgetItem* PatientTreeWidget::patientItem(int index) const
{
    return index >= 0 && index < topLevelItemCount() ? topLevelItem(index) : nullptr;
}

QTreeWidgetItem* PatientTreeWidget::findPatientItem(const QString& text) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0) == text)
            return topLevelItem(i);
    return nullptr;
}

void PatientTreeWidget::selectPatient(QTreeWidgetItem* item)
{
    collapseAll();
    if (!item)
        return;
    setCurrentItem(item);
    item->setExpanded(true);
    scrollToItem(item);
    setFocus();
}

QItemSelectionModel::SelectionFlags PatientTreeWidget::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const
{
    // Without an event the program itself sets the current item (setCurrentItem): that selects.
    if (event)
        return QItemSelectionModel::NoUpdate;
    return QTreeWidget::selectionCommand(index, event);
}

void PatientTreeWidget::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
        emit itemClicked(currentItem(), 0);
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

void PatientTreeWidget::keyboardSearch(const QString& search)
{
    // Typing a number or a name jumps to the patient like the arrow keys do, without choosing it.
    const QList<QTreeWidgetItem*> chosen = selectedItems();
    QTreeWidget::keyboardSearch(search);
    if (selectedItems() == chosen)
        return;
    clearSelection();
    for (QTreeWidgetItem* item : chosen)
        item->setSelected(true);
}
