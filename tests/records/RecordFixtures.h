/*
 * Inserts the rows the record tests share: a record type in EH_MedType, one patient's note in
 * EH_MedNote, and a reader for one EH_MedNote column. Note text is stored in the form a fresh
 * DocumentEditor saves after the plain text is typed into it, so stored text reads back as real
 * editor documents.
 */
#pragma once

#include "../data/Fixtures.h"

#include "editor/DocumentEditor.h"

#include <QString>

// A ward with a record type and one patient's record, for the record workflow tests.
namespace RecordFixtures {

inline QString documentText(const QString& plain)
{
    DocumentEditor e;
    e.InsertText(plain);
    return e.SaveToText();
}

inline void addType(const QSqlDatabase& db, const QString& type, const QString& traces,
                    const QString& initialPage, const QString& limit = QStringLiteral("1"),
                    int hours = 24)
{
    // MedId is the current row count plus one, so types added one after another on an empty table
    // get ids 1, 2, 3 in that order.
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, \"Limit\", CompletionTime, "
                             "InitialPage) VALUES ((SELECT count(*) + 1 FROM EH_MedType), ?, '1', ?, ?, ?, ?)"),
              {type, traces, limit, hours, initialPage});
}

inline void addRecord(const QSqlDatabase& db, const QString& patId, const QString& type,
                      const QString& traces, const QString& medNote, const QString& regDate,
                      const QString& inDate = QStringLiteral("2026-12-01 09:30:00"))
{
    // Everything except the bound values is fixed, and SaveSeq starts at 0, so each new record is
    // version 0 and a save must name that version as its base.
    Sql::exec(db,
              QStringLiteral("INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, Traces, InDate, MedNote, "
                             "Operator, RegDate, MainDoctor, MarkState, SaveSeq) VALUES (?, '陈建华', ?, '医', ?, ?, ?, "
                             "'吴医生', ?, '吴医生', '1', 0)"),
              {patId, type, traces, inDate, medNote, regDate});
}

inline QString column(const QSqlDatabase& db, const QString& column, const QString& patId = QStringLiteral("1001"),
                      const QString& type = QStringLiteral("入院记录"))
{
    // The column name is spliced into the SQL text and must be a real EH_MedNote column; patient
    // and type are bound and default to patient 1001's admission record.
    return Sql::scalar(db, QStringLiteral("SELECT %1 FROM EH_MedNote WHERE PatId = ? AND MedType = ?").arg(column),
                       {patId, type})
        .toString();
}

} // namespace RecordFixtures
