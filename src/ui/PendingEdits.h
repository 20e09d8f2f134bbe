#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

// The edits a grid holds until they are saved. Rows and columns are those of the model the grid
// was given; values are the stored values (a pick list's stored value, not its shown text).
struct PendingEdits
{
    struct Change
    {
        int row;
        int column;
        QVariant value;
    };

    QList<Change> changes;          // cells of existing rows; none of them in a deleted row
    QList<QList<QVariant>> inserts; // new rows, one value per column; invalid = left unset
    QList<int> deletions;           // existing rows, ascending

    bool isEmpty() const { return changes.isEmpty() && inserts.isEmpty() && deletions.isEmpty(); }

    // Writes the edits into `model` through its own editing calls: the new rows appended at its
    // end (a model that takes no rows thus fails before anything is written), then the changed
    // cells, then the deletions from the last row up so that earlier row numbers stay valid. A
    // QSqlTableModel in manual-submit mode takes them as its own pending edits, ready for
    // submitAll(). Stops at the first refusal and says which cell in *error.
    bool applyTo(QAbstractItemModel& model, QString* error) const;
};

// Writes a grid's pending edits. A window or the data layer implements it for its model; for a
// QSqlTableModel in manual-submit mode the usual form is: open a transaction, edits.applyTo(model),
// submitAll(), commit; on any failure take the database's text, revertAll(), roll back and
// select() again - submitAll() keeps the rows it wrote before the failing one as the model's
// values, which the rollback has undone in the database.
class GridSaver
{
public:
    virtual ~GridSaver() = default;

    // Returns false with a readable reason in *error when nothing was written. On failure the
    // model must be left as it was before the call: the grid keeps the edits for another try.
    virtual bool save(QAbstractItemModel& model, const PendingEdits& edits, QString* error) = 0;
};

// Saver for plain in-memory models: the edits become the model's contents.
class ModelSaver : public GridSaver
{
public:
    bool save(QAbstractItemModel& model, const PendingEdits& edits, QString* error) override;
};
