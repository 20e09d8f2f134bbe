#pragma once

#include "data/PatientRows.h"
#include "data/SystemParams.h"
#include "patients/Notices.h"

#include <QSqlDatabase>
#include <QString>

// The rules of registering an admission: typed or automatic in-hospital numbers, the checks before
// anything is stored and the messages. The attending doctor and the department are always the
// operator's.
class PatientRegistration
{
public:
    PatientRegistration(QSqlDatabase db, const PatIdRules& rules, const QString& operatorName,
                        const QString& office);

    // What the window shows when it opens.
    struct Opening
    {
        bool automatic = false;
        QString number; // the next automatic number, empty when there is none
        Notices notices;
    };
    // Reads the switch "是否自动生成住院号" and, when it is on, the counter. Throws DbError.
    Opening open() const;

    // A typed number confirmed with Enter or by leaving its field.
    struct NumberCheck
    {
        bool accepted = false;
        QString number;     // the number as the field must show it (padded; empty when cleared)
        bool clear = false; // the number is taken: the field is emptied and keeps the focus
        Notices notices;
    };
    // Throws DbError.
    NumberCheck confirmNumber(const QString& typed) const;

    enum class Focus
    {
        None,
        Number,
        Name,
    };
    struct Saved
    {
        bool stored = false;
        QString number; // the number stored, or the padded typed number
        bool clearNumber = false;
        Focus focus = Focus::None;
        Notices notices;
    };
    // Checks and stores the admission. `automatic` is the mode the window opened in. Database
    // errors are reported in the notices, followed by "病人登记失败 ！".
    Saved save(const PatientData& form, bool automatic) const;

    // The node text of a registered patient in the patient tree.
    static QString nodeText(const PatientData& data);

private:
    QString counterMessage(const QString& counter) const;

    QSqlDatabase m_db;
    PatIdRules m_rules;
    QString m_operator;
    QString m_office;
};
