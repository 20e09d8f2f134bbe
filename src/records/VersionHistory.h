#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The versions of a record: the stored text and every text a save replaced, newest first, each
// with who saved it, when and why. Read only: nothing here changes or deletes history.
namespace VersionHistory {

struct Version
{
    bool current = false;
    int historyId = 0; // the history row holding an earlier version's text
    int saveSeq = 0;
    QString savedBy; // empty: nobody saved it (the record as it was created)
    QString savedAt;
    QString why; // "本人保存", "上级保存", ...
};

// Throws DbError. Empty when the record does not exist.
QList<Version> list(const QSqlDatabase& db, const QString& patId, const QString& medType);

// The stored text of a version; nullopt when it has gone.
std::optional<QString> text(const QSqlDatabase& db, const QString& patId, const QString& medType,
                            const Version& version);

// How a stored reason reads: own save, superior save, restored version, template applied; a
// reason written by other programs as it stands.
QString whyText(const QString& storedReason);

// The caption of a version in lists: "第 3 版（当前）".
QString caption(const Version& version);

// The plain text of a stored record, as the editor reads it; empty for a record never written.
QString plainText(const QString& stored);

} // namespace VersionHistory
