#pragma once

#include "patients/PatientTreeWidget.h"

#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

// The patient tree as a doctor uses it: find a patient by name, or one of his entries by the name
// it shows after its "医：" or "护：" mark (order sheets carry no mark), and click it where it is
// drawn.
namespace TreeClicks {

inline QTreeWidgetItem* node(PatientTreeWidget* tree, const QString& patient,
                             const QString& entry = {})
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* p = tree->topLevelItem(i);
        if (!p->text(0).contains(patient))
            continue;
        if (entry.isEmpty())
            return p;
        for (int j = 0; j < p->childCount(); ++j) {
            const QString shown = p->child(j)->text(0);
            if (shown == entry || shown.endsWith(QStringLiteral("：") + entry))
                return p->child(j);
        }
    }
    return nullptr;
}

inline void click(PatientTreeWidget* tree, QTreeWidgetItem* item)
{
    ASSERT_TRUE(item);
    if (item->parent())
        item->parent()->setExpanded(true);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

} // namespace TreeClicks
