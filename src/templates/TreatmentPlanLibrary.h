#pragma once

#include "data/TreatmentPlanRows.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class WorkContext;

// The rules of the treatment plans: the units and diseases of a medicine kind, reading a plan,
// and the import of plans from a folder by those who administer the ward. Refusals, results and
// database errors are told through Messages.
class TreatmentPlanLibrary
{
public:
    static inline const QString Western = QStringLiteral("西医");
    static inline const QString Chinese = QStringLiteral("中医");

    TreatmentPlanLibrary(QSqlDatabase db, const WorkContext& ctx);

    static QStringList kinds() { return {Western, Chinese}; }

    std::optional<QList<TreatmentPlanRows::Unit>> units(const QString& kind) const;
    // The plan's text; empty when there is none or it cannot be read (the message says which).
    std::optional<QString> plan(const QString& kind, const QString& unit,
                                const QString& disease) const;

    // The plans of a folder laid out as <kind>/<unit>/<disease>.txt (UTF-8), kind "西医" or
    // "中医". Anything wrong with one file stops the whole reading, so that an import is whole.
    struct PlanFile
    {
        QString kind;
        QString unit;
        QString disease;
        QString text;
    };
    struct Folder
    {
        QList<PlanFile> plans;
        QStringList problems; // one line per file that cannot be imported
    };
    static Folder readFolder(const QString& path);

    // Only the users of 信息科 and the administrator may import.
    bool mayImport() const;
    // Imports the folder's plans, stored scrambled; a plan of the same kind, unit and disease is
    // replaced. Nothing is stored when any file is wrong.
    bool importFolder(const QString& path) const;

    static QString scramble(const QString& text);
    static std::optional<QString> unscramble(const QString& stored);

private:
    QSqlDatabase m_db;
    const WorkContext& m_ctx;
};
