/*
 * Loads the operator's worklist: reads the rows, measures and stores the plain length of in-scope
 * records that have none yet, then lets WorklistRules build the items against the database's
 * current time.
 */
#include "records/Worklist.h"

#include "data/Records.h"
#include "data/Sql.h"
#include "editor/HeadlessDocument.h"
#include "records/Drafts.h"

#include <QHash>

namespace Worklist {

int plainLength(const QString& stored)
{
    const QString t = stored.trimmed();
    // A blank or placeholder text is 0 without parsing.
    if (t.isEmpty() || t == Records::NoContent)
        return 0;
    HeadlessDocument document;
    if (document.LoadFromText(stored + QLatin1Char(' ')) != 0)
        return -1;
    // The length counts the UTF-16 code units of the editor's plain text.
    return int(document.GetPlainText().size());
}

QList<WorklistRules::Item> load(const QSqlDatabase& db, const QString& office,
                                const WorklistRules::Viewer& who)
{
    WorklistRules::Viewer viewer = who;
    // The caller's drafts are always replaced by those stored for the viewer's name.
    viewer.drafts = Drafts::recordsOf(viewer.name);
    // Deadlines are judged by the database clock, not the workstation's.
    const QString now = Records::databaseNow(db);
    QList<WorklistQuery::Row> rows = WorklistQuery::read(db, office, viewer.name, true);
    QHash<int, int> unmeasured; // PatNo -> index in rows
    for (int i = 0; i < rows.size(); ++i) {
        const WorklistQuery::Row& r = rows[i];
        // Only in-scope rows of a known record type are measured, one row index kept per PatNo.
        if (!r.plainLength && r.typeFound && WorklistRules::inScope(viewer, r))
            unmeasured.insert(r.patNo, i);
    }
    if (!unmeasured.isEmpty()) {
        for (const auto& [patNo, text] : WorklistQuery::unmeasuredTexts(db, unmeasured.keys())) {
            WorklistQuery::Row& r = rows[unmeasured.value(patNo)];
            const int length = plainLength(text);
            // An unreadable text is shown as it opens: a blank page, nearly empty; it is not
            // stored, so that a repaired text is measured again.
            r.plainLength = qMax(0, length);
            if (length >= 0)
                WorklistQuery::storePlainLength(db, patNo, r.saveSeq, length);
        }
    }
    return WorklistRules::build(rows, viewer, now);
}

} // namespace Worklist
