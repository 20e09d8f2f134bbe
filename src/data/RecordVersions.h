#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The kept texts of a record: every text a save replaced (EH_MedNoteHistory), read only. Nothing
// here changes or deletes history.
namespace RecordVersions {

struct Replaced
{
    int id = 0;
    int saveSeq = 0;    // the SaveSeq the replaced text had
    QString replacedBy; // who saved over it, when and why
    QString replacedAt;
    QString reason;
};

// The replaced texts of a record, oldest first, without their texts. Throws DbError.
QList<Replaced> list(const QSqlDatabase& db, const QString& patId, const QString& medType);

// The text of one history row; nullopt when there is none.
std::optional<QString> text(const QSqlDatabase& db, int historyId);

} // namespace RecordVersions
