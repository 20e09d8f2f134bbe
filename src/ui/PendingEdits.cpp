/*
 * Writes a batch of buffered edits into a model in a fixed order: inserted rows are appended,
 * changed cells are set, then deleted rows are removed from the highest index down. The first step
 * that fails stops the batch and reports an error text with one-based row and column numbers;
 * earlier steps stay applied. ModelSaver::save checks every changed cell for editability before
 * anything is written.
 */
#include "ui/PendingEdits.h"

#include <QAbstractItemModel>
#include <algorithm>

namespace {

QString cellText(int row, int column)
{
    // Row and column numbers are shown one-based.
    return QStringLiteral("第 %1 行第 %2 列").arg(row + 1).arg(column + 1);
}

} // namespace

bool PendingEdits::applyTo(QAbstractItemModel& model, QString* error) const
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    for (const QList<QVariant>& values : inserts) {
        // Each insert is appended at the model's current end.
        const int row = model.rowCount();
        if (!model.insertRows(row, 1))
            return fail(QStringLiteral("不能增加新行"));
        for (int column = 0; column < values.size(); ++column) {
            // An invalid value leaves that cell of the new row as the model created it.
            if (!values[column].isValid())
                continue;
            if (!model.setData(model.index(row, column), values[column], Qt::EditRole))
                return fail(cellText(row, column) + QStringLiteral("不能修改"));
        }
    }
    for (const Change& c : changes) {
        // Changes address rows by index in the model as it stands after the inserts.
        if (!model.setData(model.index(c.row, c.column), c.value, Qt::EditRole))
            return fail(cellText(c.row, c.column) + QStringLiteral("不能修改"));
    }
    QList<int> descending = deletions;
    // Removing from the highest row down keeps the remaining indexes valid. With deletions {2, 5},
    // removing 2 first would shift the old row 5 to 4.
    std::sort(descending.begin(), descending.end(), std::greater<>());
    for (int row : descending) {
        if (!model.removeRows(row, 1))
            return fail(QStringLiteral("第 %1 行不能删除").arg(row + 1));
    }
    return true;
}

bool ModelSaver::save(QAbstractItemModel& model, const PendingEdits& edits, QString* error)
{
    // Checked before anything is written so that a refused edit leaves the model untouched.
    for (const PendingEdits::Change& c : edits.changes) {
        // Only changed cells are checked; inserts and deletions are not.
        if (!(model.flags(model.index(c.row, c.column)) & Qt::ItemIsEditable)) {
            if (error)
                *error =
                    QStringLiteral("第 %1 行第 %2 列不能修改").arg(c.row + 1).arg(c.column + 1);
            return false;
        }
    }
    return edits.applyTo(model, error);
}
