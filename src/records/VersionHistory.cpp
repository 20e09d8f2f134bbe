/*
 * Builds the version list of one record from the record row and its history rows, and turns stored
 * reasons, captions and texts into what the versions window shows. list() puts the stored record
 * first, marked current, then one entry per replaced text. text() fetches a Version's content: the
 * current one from the record, any other from its history row. plainText() reads a stored text the
 * way the editor does, for comparing.
 */
#include "records/VersionHistory.h"

#include "data/RecordStates.h"
#include "data/RecordVersions.h"
#include "data/Records.h"
#include "editor/HeadlessDocument.h"

#include <QHash>

namespace VersionHistory {

QString whyText(const QString& stored)
{
    // A reason that cannot be parsed is handed back unchanged, so reasons written elsewhere still
    // show.
    const Records::ReasonOf r = Records::parseReason(stored);
    if (!r.known)
        return stored;
    const bool author = r.kind == Records::SaveKind::Author;
    switch (r.reason) {
    case Records::SaveReason::Save:
        return author ? QStringLiteral("本人保存") : QStringLiteral("上级保存");
    case Records::SaveReason::Restore:
        return author ? QStringLiteral("恢复旧版本（本人）") : QStringLiteral("恢复旧版本（上级）");
    case Records::SaveReason::Template:
        return QStringLiteral("套用模板");
    }
    return stored;
}

QList<Version> list(const QSqlDatabase& db, const QString& patId, const QString& medType)
{
    const Records::Document doc = Records::readDocument(db, patId, medType);
    if (!doc.found)
        return {};
    const QList<RecordVersions::Replaced> replaced = RecordVersions::list(db, patId, medType);
    // The save that replaced version n made version n + 1.
    QHash<int, RecordVersions::Replaced> madeBy;
    for (const RecordVersions::Replaced& r : replaced)
        madeBy.insert(r.saveSeq + 1, r);
    const auto fill = [&](Version& v) {
        if (const auto it = madeBy.constFind(v.saveSeq); it != madeBy.constEnd()) {
            v.savedBy = it->replacedBy;
            v.savedAt = it->replacedAt;
            v.why = whyText(it->reason);
        }
    };
    QList<Version> out;
    Version current;
    current.current = true;
    current.saveSeq = doc.saveSeq;
    fill(current);
    if (current.savedBy.isEmpty() && doc.saveSeq > 0) {
        // Saved before history was kept: the record itself says who saved last.
        current.savedBy = doc.lastSavedBy;
        current.savedAt = doc.lastSavedAt;
    }
    // A version 0 that no save made is labelled as the created record.
    if (current.saveSeq == 0 && current.why.isEmpty())
        current.why = QStringLiteral("建立病历");
    // A time-locked record adds the lock note to the current version's reason, joined by a comma
    // only when a reason is already there.
    if (doc.timeLock == RecordStates::TimeLock::Locked)
        current.why += (current.why.isEmpty() ? QString() : QStringLiteral("，")) +
                       QStringLiteral("已超时锁定");
    out << current;
    // Replaced texts are taken from the end of the history list back, each placed after the
    // current version.
    for (auto it = replaced.crbegin(); it != replaced.crend(); ++it) {
        Version v;
        v.historyId = it->id;
        v.saveSeq = it->saveSeq;
        fill(v);
        if (v.saveSeq == 0 && v.why.isEmpty())
            v.why = QStringLiteral("建立病历");
        out << v;
    }
    return out;
}

std::optional<QString> text(const QSqlDatabase& db, const QString& patId, const QString& medType,
                            const Version& v)
{
    if (v.current)
        return Records::storedText(db, patId, medType);
    return RecordVersions::text(db, v.historyId);
}

QString caption(const Version& v)
{
    return v.current ? QStringLiteral("第 %1 版（当前）").arg(v.saveSeq)
                     : QStringLiteral("第 %1 版").arg(v.saveSeq);
}

QString plainText(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty() || t == Records::NoContent)
        return {};
    HeadlessDocument document;
    // Loaded with a trailing space, as the viewer loads it; any nonzero result counts as
    // unreadable and gives empty text.
    if (document.LoadFromText(stored + QLatin1Char(' ')) != 0)
        return {};
    return document.GetPlainText();
}

} // namespace VersionHistory
