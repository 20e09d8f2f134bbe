#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <functional>

class WorkContext;

// Installs the database-backed change handlers on a WorkContext:
//  - PatId: reloads the patient part from the patient's admission row and empties the document
//  part;
//  - MainDoctor: looks up the attending doctor's rank among the users of the operator's department.
// The OpenRequest handler belongs to whoever opens documents. A database error inside a handler is
// handed to the failed hook (the window shows it); the fields keep the values they had.
namespace WorkContextLoader {

struct Hooks
{
    // Runs after the patient part was reloaded, with the admission row it came from (empty when
    // there is none): the patient panel, the temperature page.
    std::function<void(const QSqlRecord&)> patientLoaded;
    // A statement failed; the text says why, in the database's words.
    std::function<void(const QString&)> failed;
};

void install(WorkContext& ctx, QSqlDatabase db, Hooks hooks = {});

// Fills the operator part for the user who logged in.
void loadOperator(WorkContext& ctx, const QSqlDatabase& db, const QString& office,
                  const QString& userName);

// Writes the patient part from an admission row (empty record: every field empty).
void fillPatientPart(WorkContext& ctx, const QSqlRecord& row);

} // namespace WorkContextLoader
