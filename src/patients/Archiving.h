#pragma once

#include "data/SystemParams.h"
#include "patients/Notices.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Archiving an admission ("9") and taking it back ("0"). Only its attending doctor may do either;
// one admission is named by its number and its admission time.
class Archiving
{
public:
    enum class Direction
    {
        Archive,   // "病历归档": any admission of the number
        Unarchive, // "撤销归档": the archived admissions of the number
    };

    Archiving(QSqlDatabase db, const PatIdRules& rules, const QString& operatorName,
              Direction direction);

    struct Lookup
    {
        bool found = false;
        QString number; // padded; emptied when nothing was found
        QString name;
        QString office;
        QString doctor;
        // Admission times: archiving shows the one admission's, un-archiving lists every
        // archived admission's; `chosen` is the one selected.
        QStringList inDates;
        QString chosen;
        Notices notices;
    };
    // Enter in the number field, and leaving it. `keep` is the admission time to keep selected
    // when it is still among those found. Throws DbError.
    Lookup load(const QString& typed, const QString& keep = QString()) const;

    struct Done
    {
        bool done = false;
        Lookup lookup; // the lookup run again, for the fields
        Notices notices;
    };
    // "确定": looks the number up again, checks the right and changes the status of the chosen
    // admission. A status that changed no row is reported as the failure it is. Throws DbError.
    Done confirm(const QString& typed, const QString& chosenInDate) const;

private:
    QSqlDatabase m_db;
    PatIdRules m_rules;
    QString m_operator;
    Direction m_direction;
};
